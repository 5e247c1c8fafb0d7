/* Facts about the system that both libraries gather the same way. */
#include "native/common/ncommon.h"

#include <dlfcn.h>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/utsname.h>
#include <ctime>

// Gathers the kernel version, the zone offset, the clock and a module's path from libc, keeping no
// state between calls. The OS type takes two steps: nc_ReadOsType hands the numbers parsed from
// uname to nc_OsTypeFrom. Failure shows as zeros, an untouched output or -1, depending on the
// function.
void nc_OsVersionInfo(int32_t* platform, int32_t* major, int32_t* minor, int32_t* build) {
  int parts[3] = {0, 0, 0};
  struct utsname u;
  if (uname(&u) == 0) {
    const char* p = u.release;
    for (int i = 0; i < 3 && *p; i++) {
      long v = 0;
      while (*p >= '0' && *p <= '9') {
        // From 100000 on the value stops growing but its digits are still consumed, so v cannot
        // overflow and p still lands on the separator.
        if (v < 100000) v = v * 10 + (*p - '0');
        p++;
      }
      parts[i] = (int)v;
      if (*p != '.') break;
      p++;
    }
  }
  if (platform) *platform = 2;
  if (major) *major = parts[0];
  if (minor) *minor = parts[1];
  if (build) *build = parts[2];
}

int16_t nc_OsTypeFrom(int32_t platform, int32_t major, int32_t minor) {
  if (platform != 2) {
    if (minor == 0) return 0;
    if (minor == 10) return 2;
    return 4;
  }
  if (major <= 4) return 1;
  return minor == 0 ? 3 : 5;
}

int16_t nc_ReadOsType(void) {
  int32_t platform, major, minor, build;
  nc_OsVersionInfo(&platform, &major, &minor, &build);
  return nc_OsTypeFrom(platform, major, minor);
}

int16_t nc_ReadZuluDif(void) {
  time_t now = time(nullptr);
  struct tm local, zulu;
  if (!localtime_r(&now, &local) || !gmtime_r(&now, &zulu)) return 0;
  time_t a = mktime(&local);
  // Both field sets are read as local time, the UTC one as standard time, so summer time does not
  // change the result. West is positive: UTC-5 gives 5, UTC+5:30 gives -5, as the division drops
  // the half hour.
  zulu.tm_isdst = 0;
  time_t b = mktime(&zulu);
  if (a == (time_t)-1 || b == (time_t)-1) return 0;
  return (int16_t)((long long)(b - a) / 3600);
}

static void Fill9(int32_t* out, const struct tm* t) {
  out[0] = t->tm_sec, out[1] = t->tm_min, out[2] = t->tm_hour;
  out[3] = t->tm_mday, out[4] = t->tm_mon, out[5] = t->tm_year;
  out[6] = t->tm_wday, out[7] = t->tm_yday, out[8] = t->tm_isdst > 0 ? t->tm_isdst : 0;
}

void nc_LocalAndZulu(int32_t* local9, int32_t* zulu9) {
  time_t now = time(nullptr);
  struct tm t;
  if (local9 && localtime_r(&now, &t)) Fill9(local9, &t);
  if (zulu9 && gmtime_r(&now, &t)) Fill9(zulu9, &t);
}

int nc_ModulePath(const void* address, char* out, size_t capacity) {
  if (!out || capacity == 0) return -1;
  out[0] = '\0';
  Dl_info info;
  if (!dladdr(address, &info) || !info.dli_fname || !*info.dli_fname) return -1;
  char* full = realpath(info.dli_fname, nullptr);
  const char* path = full ? full : info.dli_fname;
  size_t len = strlen(path);
  int rc = 0;
  // A path that does not fit is not cut: out stays empty and the caller gets -1.
  if (len >= capacity) {
    rc = -1;
  } else {
    memcpy(out, path, len + 1);
  }
  free(full);
  return rc;
}
