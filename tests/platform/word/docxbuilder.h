#pragma once
// The tests build their .docx files with the one writer the template packer
// uses.

#include "tools/docxwriter/docxwriter.h"
