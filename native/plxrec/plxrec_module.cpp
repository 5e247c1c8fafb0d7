/* The shared library libplxrec.so: start-up when it is loaded, shut-down when it is unloaded, and
 * its version section. */
#include "native/common/version_note.h"
#include "native/plxrec/plxrec_internal.h"

NC_VERSION_NOTE(plxrec_version_note, BREVALT_VERSION_MAJOR, BREVALT_VERSION_MINOR,
                BREVALT_VERSION_PATCH, BREVALT_VERSION_TWEAK, "Brevalt",
                "Copyright (C) 2026 Brevalt");

__attribute__((constructor)) static void PlxrecAttach(void) { LibraryStartUp(); }

__attribute__((destructor)) static void PlxrecDetach(void) { LibraryShutDown(); }
