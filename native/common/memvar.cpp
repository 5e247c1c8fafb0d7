/* Memory variables and address checks. */
#include "native/common/ncommon.h"

#include <cstdlib>
#include <cstring>

// The fields fill 4 + 4 + 8 = 16 bytes without padding, so data placed behind the header keeps
// malloc's 16-byte alignment. Both libraries read this layout, so a change must reach both at
// once.
typedef struct MvHeader {
  uint32_t magic;
  uint32_t size;
  uint64_t check;
} MvHeader;

static_assert(sizeof(MvHeader) == NC_MEMVAR_HEADER, "memory variable header is 16 bytes");

#define MV_CHECK_KEY 0x9E3779B97F4A7C15ull

// The word depends on the block's address: a header copied elsewhere no longer matches, and it
// must be worked out again whenever a block moves.
static uint64_t MvCheckOf(nc_MemVar h) { return (uint64_t)(uintptr_t)h ^ MV_CHECK_KEY; }

static MvHeader* MvHeaderOf(nc_MemVar h) { return (MvHeader*)((uintptr_t)h - NC_MEMVAR_HEADER); }

nc_MemVar nc_MemVarAlloc(int64_t size) {
  if (size < 0 || size > NC_MEMVAR_MAX_SIZE) return 0;
  // A size of 0 still allocates the 16 header bytes, so an empty block has a non-zero handle,
  // distinct from failure.
  MvHeader* head = (MvHeader*)calloc(1, (size_t)size + NC_MEMVAR_HEADER);
  if (!head) return 0;
  nc_MemVar h = (nc_MemVar)((uintptr_t)head + NC_MEMVAR_HEADER);
  head->magic = NC_MEMVAR_MAGIC;
  head->size = (uint32_t)size;
  head->check = MvCheckOf(h);
  return h;
}

static bool MvLiveMagic(uint32_t magic) {
  return magic == NC_MEMVAR_MAGIC || magic == NC_MEMVAR_HELD;
}

/* The header of a candidate block is copied through the kernel (nc_ReadChecked): it may be
 * unmapped, freed or foreign memory, and none of that faults or counts as a use of freed memory. */
int nc_MemVarValid(nc_MemVar h) {
  // A handle below 16 would wrap round when the header size is subtracted; one not on an 8-byte
  // boundary cannot have come from nc_MemVarAlloc.
  if (h == 0 || ((uintptr_t)h & 7u) != 0 || (uintptr_t)h < NC_MEMVAR_HEADER) return 0;
  MvHeader head;
  if (!nc_ReadChecked((const void*)((uintptr_t)h - NC_MEMVAR_HEADER), &head, sizeof head)) return 0;
  return MvLiveMagic(head.magic) && head.check == MvCheckOf(h) &&
         (int64_t)head.size <= NC_MEMVAR_MAX_SIZE;
}

void* nc_MemVarPtr(nc_MemVar h) { return nc_MemVarValid(h) ? (void*)h : nullptr; }

int32_t nc_MemVarSize(nc_MemVar h) { return nc_MemVarValid(h) ? (int32_t)MvHeaderOf(h)->size : 0; }

/* The header of a block the caller vouches for: live when magic and check word agree. */
static int MvHeaderOk(nc_MemVar h) {
  if (h == 0 || ((uintptr_t)h & 7u) != 0) return 0;
  const MvHeader* head = MvHeaderOf(h);
  return MvLiveMagic(head->magic) && head->check == MvCheckOf(h);
}

int32_t nc_MemVarSizeTrusted(nc_MemVar h) {
  return MvHeaderOk(h) ? (int32_t)MvHeaderOf(h)->size : 0;
}

int nc_MemVarResizeTrusted(nc_MemVar* h, int64_t new_size) {
  if (!h || !MvHeaderOk(*h) || new_size < 0 || new_size > NC_MEMVAR_MAX_SIZE) return -1;
  MvHeader* old_head = MvHeaderOf(*h);
  // Taken before realloc, because the old header may not be read once the block has moved.
  uint32_t old_size = old_head->size;
  MvHeader* head = (MvHeader*)realloc(old_head, (size_t)new_size + NC_MEMVAR_HEADER);
  if (!head) return -1;
  nc_MemVar nh = (nc_MemVar)((uintptr_t)head + NC_MEMVAR_HEADER);
  // realloc leaves the added bytes undefined. Growing from 10 to 25 clears the 15 bytes from
  // offset 10; shrinking clears nothing.
  if ((uint64_t)new_size > old_size) memset((char*)nh + old_size, 0, (size_t)new_size - old_size);
  head->size = (uint32_t)new_size;
  // The magic travels with the content, so a held block stays held after resizing; only the
  // address-bound check word needs renewal.
  head->check = MvCheckOf(nh);
  *h = nh;
  return 0;
}

void nc_MemVarFreeTrusted(nc_MemVar h) {
  if (!MvHeaderOk(h)) return;
  MvHeader* head = MvHeaderOf(h);
  // Spoiled before the block goes back to the heap, so that a leftover handle does not pass for
  // live merely because the old bytes are still there.
  head->magic = NC_MEMVAR_DEAD;
  head->check = 0;
  free(head);
}

int nc_MemVarResize(nc_MemVar* h, int64_t new_size) {
  if (!h || !nc_MemVarValid(*h)) return -1;
  return nc_MemVarResizeTrusted(h, new_size);
}

int nc_MemVarFree(nc_MemVar h) {
  if (!nc_MemVarValid(h)) return 0;
  // Only this function refuses a held block; nc_MemVarFreeTrusted, and kovFreeBlock through it,
  // accept both live marks and free it.
  if (MvHeaderOf(h)->magic == NC_MEMVAR_HELD) return -1;
  nc_MemVarFreeTrusted(h);
  return 0;
}

void nc_MemVarHold(nc_MemVar h, int held) {
  // The mark is a state, not a count: one call with 0 lets the block go, however often it was
  // held.
  if (MvHeaderOk(h)) MvHeaderOf(h)->magic = held ? NC_MEMVAR_HELD : NC_MEMVAR_MAGIC;
}

void* kovAllocZeroed(nc_MemVar* var, int32_t size) {
  nc_MemVar h = nc_MemVarAlloc(size);
  // The variable is overwritten even on failure, when it becomes 0; a block it named before is not
  // freed.
  if (var) *var = h;
  return (void*)h;
}

void* kovAllocFixed(nc_MemVar* var, int32_t size) { return kovAllocZeroed(var, size); }

void kovFreeBlock(nc_MemVar* var) {
  if (!var) return;
  if (*var) nc_MemVarFreeTrusted(*var);
  *var = 0;
}
