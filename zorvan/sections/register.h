#pragma once
// The section pages register their factories by class name, so that the
// section tree opens them by name ("w_brief", ...).

namespace sections {

void registerPages();

}
