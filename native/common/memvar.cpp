/* Memory variables and address checks. */
#include "native/common/ncommon.h"

#include <cstdlib>
#include <cstring>

typedef struct mv_header {
  uint32_t magic;
  uint32_t size;
  uint64_t check;
} mv_header;

static_assert(sizeof(mv_header) == NC_MEMVAR_HEADER, "memory variable header is 16 bytes");

#define MV_CHECK_KEY 0x9E3779B97F4A7C15ull

static uint64_t mv_check_of(nc_memvar h) { return (uint64_t)(uintptr_t)h ^ MV_CHECK_KEY; }

static mv_header* mv_header_of(nc_memvar h) {
  return (mv_header*)((uintptr_t)h - NC_MEMVAR_HEADER);
}

nc_memvar nc_memvar_alloc(int64_t size) {
  if (size < 0 || size > NC_MEMVAR_MAX_SIZE) return 0;
  mv_header* head = (mv_header*)calloc(1, (size_t)size + NC_MEMVAR_HEADER);
  if (!head) return 0;
  nc_memvar h = (nc_memvar)((uintptr_t)head + NC_MEMVAR_HEADER);
  head->magic = NC_MEMVAR_MAGIC;
  head->size = (uint32_t)size;
  head->check = mv_check_of(h);
  return h;
}

static bool mv_live_magic(uint32_t magic) {
  return magic == NC_MEMVAR_MAGIC || magic == NC_MEMVAR_HELD;
}

/* The header of a candidate block is copied through the kernel (nc_read_checked): it may be
 * unmapped, freed or foreign memory, and none of that faults or counts as a use of freed memory. */
int nc_memvar_valid(nc_memvar h) {
  if (h == 0 || ((uintptr_t)h & 7u) != 0 || (uintptr_t)h < NC_MEMVAR_HEADER) return 0;
  mv_header head;
  if (!nc_read_checked((const void*)((uintptr_t)h - NC_MEMVAR_HEADER), &head, sizeof head))
    return 0;
  return mv_live_magic(head.magic) && head.check == mv_check_of(h) &&
         (int64_t)head.size <= NC_MEMVAR_MAX_SIZE;
}

void* nc_memvar_ptr(nc_memvar h) { return nc_memvar_valid(h) ? (void*)h : nullptr; }

int32_t nc_memvar_size(nc_memvar h) {
  return nc_memvar_valid(h) ? (int32_t)mv_header_of(h)->size : 0;
}

/* The header of a block the caller vouches for: live when magic and check word agree. */
static int mv_header_ok(nc_memvar h) {
  if (h == 0 || ((uintptr_t)h & 7u) != 0) return 0;
  const mv_header* head = mv_header_of(h);
  return mv_live_magic(head->magic) && head->check == mv_check_of(h);
}

int32_t nc_memvar_size_trusted(nc_memvar h) {
  return mv_header_ok(h) ? (int32_t)mv_header_of(h)->size : 0;
}

int nc_memvar_resize_trusted(nc_memvar* h, int64_t new_size) {
  if (!h || !mv_header_ok(*h) || new_size < 0 || new_size > NC_MEMVAR_MAX_SIZE) return -1;
  mv_header* old_head = mv_header_of(*h);
  uint32_t old_size = old_head->size;
  mv_header* head = (mv_header*)realloc(old_head, (size_t)new_size + NC_MEMVAR_HEADER);
  if (!head) return -1;
  nc_memvar nh = (nc_memvar)((uintptr_t)head + NC_MEMVAR_HEADER);
  if ((uint64_t)new_size > old_size) memset((char*)nh + old_size, 0, (size_t)new_size - old_size);
  head->size = (uint32_t)new_size;
  head->check = mv_check_of(nh);
  *h = nh;
  return 0;
}

void nc_memvar_free_trusted(nc_memvar h) {
  if (!mv_header_ok(h)) return;
  mv_header* head = mv_header_of(h);
  head->magic = NC_MEMVAR_DEAD;
  head->check = 0;
  free(head);
}

int nc_memvar_resize(nc_memvar* h, int64_t new_size) {
  if (!h || !nc_memvar_valid(*h)) return -1;
  return nc_memvar_resize_trusted(h, new_size);
}

int nc_memvar_free(nc_memvar h) {
  if (!nc_memvar_valid(h)) return 0;
  if (mv_header_of(h)->magic == NC_MEMVAR_HELD) return -1;
  nc_memvar_free_trusted(h);
  return 0;
}

void nc_memvar_hold(nc_memvar h, int held) {
  if (mv_header_ok(h)) mv_header_of(h)->magic = held ? NC_MEMVAR_HELD : NC_MEMVAR_MAGIC;
}

void* kovAllocZeroed(nc_memvar* var, int32_t size) {
  nc_memvar h = nc_memvar_alloc(size);
  if (var) *var = h;
  return (void*)h;
}

void* kovAllocFixed(nc_memvar* var, int32_t size) { return kovAllocZeroed(var, size); }

void kovFreeBlock(nc_memvar* var) {
  if (!var) return;
  if (*var) nc_memvar_free_trusted(*var);
  *var = 0;
}
