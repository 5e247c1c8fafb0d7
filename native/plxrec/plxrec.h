/* The exported C interface of libplxrec.so: segmented records (plx_), memory variables (kov) and
 * the version text of a file. Handles and addresses are pointer-sized; ids, passwords, segments,
 * offsets, counts, sizes, modes and flags are 32-bit (segments, modes and flags are used in their
 * low 16 bits). Record functions return a status: 0, 122..134, or -999 when no slot is free. */
#ifndef NATIVE_PLXREC_PLXREC_H
#define NATIVE_PLXREC_PLXREC_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifndef PLX_API
#define PLX_API __attribute__((visibility("default")))
#endif

/* Without a record. */
PLX_API int32_t plx_B36String(int32_t value, char* text7);
PLX_API int32_t plx_B36Value(const char* text);
PLX_API void plx_GetDllVersion(char* text200);
PLX_API int32_t plx_GetOSVersionInfo(int32_t* platform, int32_t* major, int32_t* minor,
                                     int32_t* build);
PLX_API int32_t plx_PlxCount(void);
PLX_API int32_t plx_OsType(void);
PLX_API int32_t plx_ZuluDif(void);
PLX_API int32_t plx_LocalAndZulu(int32_t* local9, int32_t* zulu9);
PLX_API int32_t plx_GetHPLXPfx(intptr_t block, int32_t unused, void* prefix68);

/* Records. */
PLX_API int32_t plx_CreatePlx(const char* type_text, int32_t password, int32_t reserved,
                              int32_t segment_count, int32_t* id_out);
PLX_API int32_t plx_HPLXToPlx(intptr_t block, int32_t password, int32_t mode, int32_t* id_out);
/* Opens a record file as a new record; it reads the file and changes or removes nothing. */
PLX_API int32_t plx_LoadPlxFile(int32_t* id_out, int32_t password, const char* file, int32_t mode);
/* Writes the record (id 0: an empty file) as the whole file, through a new file renamed over the
 * old one, so that a failure leaves the old file whole. A file the caller may not write, or that
 * is not a regular file, is refused with 126 and left as it is. Where the folder takes no new file
 * or refuses the rename over the file (another user's file under the sticky bit) but the file may
 * be written, it is written in place: a failure half-way then leaves it neither old nor new (127).
 * docs/record-files.md. */
PLX_API int32_t plx_SavePlxFile(int32_t id, int32_t password, const char* file);
PLX_API int32_t plx_ReleasePlx(int32_t id);
PLX_API int32_t plx_PlxPtrAndSize(int32_t id, int32_t password, intptr_t* address_out,
                                  int32_t* size_out);
PLX_API int32_t plx_PlxToHPLX(int32_t id, int32_t password, intptr_t* block_out);
PLX_API int32_t plx_GetPlxPfx(int32_t id, int32_t password, void* prefix68);
PLX_API int32_t plx_VBGetPfxInfo(int32_t id, int32_t password, void* info36);
PLX_API int32_t plx_VBGetSegInfo(int32_t id, int32_t password, int32_t segment, void* descriptor16);
PLX_API int32_t plx_SetSegParms(int32_t id, int32_t password, int32_t segment, int32_t record_size,
                                int32_t block_size);
PLX_API int32_t plx_PfxStampString(int32_t id, int32_t password, char* text21);
PLX_API int32_t plx_ReadData(int32_t id, int32_t password, int32_t segment, int32_t source_offset,
                             int32_t count, void* buffer, int32_t destination_offset);
PLX_API int32_t plx_ReadDataHandle(int32_t id, int32_t password, int32_t segment,
                                   int32_t source_offset, int32_t count, intptr_t* block_out);
PLX_API int32_t plx_ReadSegBStr(int32_t id, int32_t password, int32_t segment, int32_t offset,
                                int32_t count, void* text_out);
PLX_API int32_t plx_WriteData(int32_t id, int32_t password, int32_t segment, const void* buffer,
                              int32_t source_offset, int32_t count, int32_t write_offset);
PLX_API int32_t plx_InsertData(int32_t id, int32_t password, const void* buffer,
                               int32_t source_offset, int32_t count, int32_t segment,
                               int32_t insert_offset);
PLX_API int32_t plx_DeleteData(int32_t id, int32_t password, int32_t segment, int32_t offset,
                               int32_t count);
PLX_API int32_t plx_ReplaceData(int32_t id, int32_t password, const void* buffer, int32_t count,
                                int32_t segment, int32_t compress);
PLX_API int32_t plx_SetDataSize(int32_t id, int32_t password, int32_t segment, int32_t size);
PLX_API int32_t plx_SetDataCprs(int32_t id, int32_t password, int32_t segment, int32_t compress);
PLX_API int32_t plx_SetDataCprs2(int32_t id, int32_t password, int32_t segment, int32_t compress);
PLX_API int32_t plx_LoadDataFile(int32_t id, int32_t password, const char* file, int32_t segment,
                                 int32_t file_offset, int32_t count, int32_t target_offset,
                                 int32_t compress);
PLX_API int32_t plx_SaveDataFile(int32_t id, int32_t password, int32_t segment,
                                 int32_t source_offset, const char* file, int32_t target_offset,
                                 int32_t count);
PLX_API int32_t plx_PlxToHDta(int32_t id, int32_t password, int32_t segment, intptr_t* block_out,
                              int32_t* size_out);
PLX_API int32_t plx_PlxToPDta(int32_t id, int32_t password, int32_t segment, void* buffer);
PLX_API int32_t WEP(int32_t unused);

/* Memory variables and helpers. */
PLX_API intptr_t kovAllocMemVar(int32_t size, int32_t flag);
/* 0, or 122 for a block that an open record holds (it is not freed). */
PLX_API int32_t kovFreeMemVar(intptr_t handle);
PLX_API int32_t kovIsValidBuffer(void* address, int32_t size);
PLX_API int32_t kovIsValidMemVar(intptr_t handle);
PLX_API int32_t kovMemCopy(void* destination, int32_t destination_offset, const void* source,
                           int32_t source_offset, int32_t count);
PLX_API intptr_t kovMemVarPtr(intptr_t handle);
PLX_API int32_t kovMemVarSize(intptr_t handle);
PLX_API int32_t kovMemVarToBstr(int32_t a, int32_t b);
PLX_API intptr_t kovVarPtr(intptr_t value);
PLX_API intptr_t kovBStrHandle(char** string_variable);
PLX_API int32_t kovCompareMemVars(const void* a, const void* b, int32_t count);
PLX_API int32_t kovCopyVar(void* destination, const void* source, int32_t count);
PLX_API int32_t kovMemFreeSpace(void);
PLX_API int32_t exeGetFileVersion(const char* file, char* text);

#ifdef __cplusplus
}
#endif

#endif
