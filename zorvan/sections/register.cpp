#include "zorvan/sections/register.h"

#include "platform/ui/window.h"
#include "zorvan/sections/w_award.h"
#include "zorvan/sections/w_baseinfo.h"
#include "zorvan/sections/w_economy.h"
#include "zorvan/sections/w_provfile.h"
#include "zorvan/sections/w_provgrids.h"
#include "zorvan/sections/w_textpages.h"
#include "zorvan/sections/w_wordpages.h"

namespace sections {

void registerPages()
{
    windows::registerClass<w_baseinfo>("w_baseinfo");
    windows::registerClass<w_brief>("w_brief");
    windows::registerClass<w_estbkg>("w_estbkg");
    windows::registerClass<w_innovation>("w_innovation");
    windows::registerClass<w_application>("w_application");
    windows::registerClass<w_recomadv>("w_recomadv");
    windows::registerClass<w_economy>("w_economy");
    windows::registerClass<w_award>("w_award");
    windows::registerClass<w_studycont>("w_studycont");
    windows::registerClass<w_provfile>("w_provfile");
    windows::registerClass<w_provfile1>("w_provfile1");
    windows::registerClass<w_provpatent>("w_provpatent");
    windows::registerClass<w_provappunit>("w_provappunit");
    windows::registerClass<w_specbook>("w_specbook");
    windows::registerClass<w_studycomp>("w_studycomp");
}

} // namespace sections
