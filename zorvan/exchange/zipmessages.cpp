/*
 * Maps the zip control's error codes to the texts the exchange windows show: 150 gives the shared
 * disk-full text, and any code not listed gives a null QString.
 */
#include "zorvan/exchange/zipmessages.h"

#include "pubqeld/services/messageroute.h"

namespace exchange {

QString zipErrorText(int code)
{
    switch (code) {
    case 100:
        return QStringLiteral("没有找到指定的ZIP文件！");
    case 110:
        return QStringLiteral("ZIP文件结构不正确！");
    case 120:
        return QStringLiteral("没有足够的内存");
    case 150:
        return kDiskFullText;
    case 290:
        return QStringLiteral("不能读数据！");
    case 300:
        return QStringLiteral("不能写数据！");
    case 310:
        return QStringLiteral("不能创建导出文件！");
    case 420:
        return QStringLiteral("磁盘错误！");
    default:
        return {};
    }
}

} // namespace exchange
