#include "Pelorin/Platform/Linux/ProcessHeap.h"

#include <malloc.h>

void ProcessHeap::releaseFree()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
