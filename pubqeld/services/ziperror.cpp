/*
 * Maps the zip routine's error codes to fixed Chinese messages. A code without a message of its
 * own gives the unforeseen-error text followed by its number; for example, 200 ends in "200".
 */
#include "pubqeld/services/ziperror.h"

QString uf_getziperror(std::optional<int> code)
{
    if (!code)
        return {};
    switch (*code) {
    case 100:
        return QStringLiteral("没有找到项目数据文件");
    case 110:
        return QStringLiteral("项目数据文件格式不正确");
    case 120:
        return QStringLiteral("没有足够的内存");
    case 140:
        return QStringLiteral("没有找到有关数据文件");
    case 150:
        return QStringLiteral("没有足够的磁盘空间");
    case 190:
        return QStringLiteral("非法中止操作");
    case 290:
        return QStringLiteral("项目数据不能成功读取(可能文件被损坏)");
    case 300:
        return QStringLiteral("项目数据不能成功写入(可能写保护或磁盘损坏)");
    default:
        break;
    }
    return QStringLiteral("出现不可预料的错误:错误代码") + QString::number(*code);
}
