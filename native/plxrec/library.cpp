/* Start-up and shut-down of the record library: version text, system facts, the open-record table
 * and the shared work area. */
#include <cstring>

#include "native/plxrec/plxrec_internal.h"

// Builds the library's process-wide state at start-up and takes it down at shut-down. A set
// g_started makes a repeated start-up return at once; shut-down clears it, so that a later
// start-up runs in full. The getters hand back what start-up stored.
static int g_started;
static nc_MemVar g_version_handle;
static char* g_version;
static int16_t g_os_type;
static int16_t g_zulu_dif;

static void ReadLibraryVersion(const char* path) {
  g_version = (char*)kovAllocZeroed(&g_version_handle, PLX_VERSION_TEXT);
  if (!g_version) return;
  memset(g_version, ' ', PLX_VERSION_TEXT - 1);
  g_version[PLX_VERSION_TEXT - 1] = '\0';
  nc_FileVersionText(path, g_version);
  // Set again in case the call wrote over the last byte.
  g_version[PLX_VERSION_TEXT - 1] = '\0';
}

void LibraryStartUp(void) {
  if (g_started) return;
  char path[800];
  if (nc_ModulePath(&g_started, path, sizeof path) != 0) path[0] = '\0';
  ReadLibraryVersion(path);
  g_os_type = nc_ReadOsType();
  g_zulu_dif = nc_ReadZuluDif();
  ReleaseAllRecords();
  SetRecordIdCounter(0);
  AllocWorkArea(SharedWorkArea(), PLX_WORK_CAPACITY);
  g_started = 1;
}

void LibraryShutDown(void) {
  ReleaseAllRecords();
  FreeWorkArea(SharedWorkArea());
  kovFreeBlock(&g_version_handle);
  // Keeps LibraryVersionText from returning a pointer into the freed block.
  g_version = nullptr;
  g_started = 0;
}

int LibraryStarted(void) { return g_started; }

const char* LibraryVersionText(void) { return g_version ? g_version : ""; }

int16_t LibraryOsType(void) { return g_os_type; }

int16_t LibraryZuluDif(void) { return g_zulu_dif; }
