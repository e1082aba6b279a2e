/*
 * Registers a factory under each section page's class name. Each factory builds a new page of that
 * class and keeps it in windows::var of the class, so later code reaches the page made last.
 * registerPages must run before anything opens a page by name.
 */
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

namespace {

template <class W>
void add(const char *name)
{
    windows::registerFactory(QString::fromLatin1(name), [] {
        W *w = new W;
        // Each call replaces the stored pointer, so a second page of the same class becomes the
        // one that var returns.
        windows::var<W>() = w;
        return w;
    });
}

} // namespace

void registerPages()
{
    add<w_baseinfo>("w_baseinfo");
    add<w_brief>("w_brief");
    add<w_estbkg>("w_estbkg");
    add<w_innovation>("w_innovation");
    add<w_application>("w_application");
    add<w_recomadv>("w_recomadv");
    add<w_economy>("w_economy");
    add<w_award>("w_award");
    add<w_studycont>("w_studycont");
    add<w_provfile>("w_provfile");
    add<w_provfile1>("w_provfile1");
    add<w_provpatent>("w_provpatent");
    add<w_provappunit>("w_provappunit");
    add<w_specbook>("w_specbook");
    add<w_studycomp>("w_studycomp");
}

} // namespace sections
