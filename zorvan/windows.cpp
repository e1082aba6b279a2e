#include "zorvan/windows.h"

namespace zorvan {

void registerWindows()
{
    // Each area of the program adds its registration call here.
}

}
