// Giving the memory of decoded resources back to the system.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "platform/resources.h"

void ReleaseResourcePages(const Resource& resource)
{
    if (!resource)
        return;
    // Only whole pages inside the resource: its neighbours may still be in use.
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(resource.data) + page - 1) & ~(page - 1);
    const uintptr_t end =
        (reinterpret_cast<uintptr_t>(resource.data) + resource.size) & ~(page - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
}
