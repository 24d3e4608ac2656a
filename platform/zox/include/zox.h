/* The host's extension interface: what a plug-in calls to read the host
   values it is given, make new ones, raise errors, write to the console and
   add workspace variables. Host values are opaque handles. */
#ifndef ZOX_H
#define ZOX_H

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct zqArray zqArray;

bool zqIsRealDouble(const zqArray* v);  /* double array without imaginary part */
bool zqIsDouble(const zqArray* v);      /* double array, real or complex */
bool zqIsChar(const zqArray* v);
bool zqIsString(const zqArray* v);

long zqGetNumberOfElements(const zqArray* v);
long zqGetM(const zqArray* v);          /* rows */
long zqGetN(const zqArray* v);          /* product of every extent after the rows */

/* Elements column by column (complex: real and imaginary part interleaved);
   null for a value that is not a double array. Valid while the value lives. */
const double* zqGetDoublesRO(const zqArray* v);
/* The bytes of a char array; null for any other class. */
const char* zqGetCharsRO(const zqArray* v);
/* NUL-terminated text of element k of a string array; null for any other
   class or an element out of range. */
const char* zqGetString(const zqArray* v, long k);

/* A new host value carrying the pointer under the type id; it owns one
   reference to the object, given back through the type's release routine
   when the last copy of the value goes. The value lives at least until the
   current plug-in call returns. */
zqArray* zqCreateCStruct(int32_t type_id, void* object);
/* The carried pointer (borrowed) when v carries one under that type id, else null. */
void* zqGetCStruct(int32_t type_id, const zqArray* v);

/* Raises a host error with the UTF-8 text and does not return: it unwinds
   the plug-in function as a C++ exception, so the plug-in's destructors run. */
#ifdef __cplusplus
[[noreturn]]
#endif
void zqErrMsgTxt(const char* message);

/* Writes printf-formatted text to the host console. */
void zqPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

/* Creates or replaces a variable of the caller's workspace (scope 1) holding
   the value. Returns 0, or 1 for an unusable name or scope. */
int zqAddVariable(const char* name, const zqArray* v, int scope);

#ifdef __cplusplus
}
#endif

#endif
