#pragma once
// The nomination-document generators of the natural-science,
// technological-invention and progress awards live here.
