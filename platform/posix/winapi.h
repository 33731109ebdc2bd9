/* Stand-ins for the Windows services the module and its hosts call, with
 * their Windows names, types and contracts, for systems without Windows. */
#ifndef GENSYN_POSIX_WINAPI_H
#define GENSYN_POSIX_WINAPI_H

#include <stddef.h>
#include <stdint.h>

#define WINAPI

typedef int BOOL;
typedef uint32_t DWORD;
typedef unsigned int UINT;
typedef int32_t LONG;
typedef int HFILE;
typedef size_t SIZE_T;
typedef void *HANDLE;
typedef void *HINSTANCE;
typedef HINSTANCE HMODULE;
typedef void *HWND;
typedef void *HGLOBAL;
typedef void *LPVOID;
typedef char *LPSTR;
typedef const char *LPCSTR;
typedef DWORD *LPDWORD;
typedef intptr_t INT_PTR;
typedef void (*FARPROC)(void);
typedef union {
    int64_t QuadPart;
} LARGE_INTEGER;

#define TRUE 1
#define FALSE 0
#define MAX_PATH 260

#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3

#define GENERIC_READ 0x80000000u
#define FILE_SHARE_READ 0x00000001u
#define OPEN_EXISTING 3u
#define FILE_FLAG_SEQUENTIAL_SCAN 0x08000000u
#define INVALID_HANDLE_VALUE ((HANDLE)(intptr_t)-1)

#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2
#define HFILE_ERROR ((HFILE)-1)

#define GMEM_FIXED 0x0000u
#define GMEM_MOVEABLE 0x0002u
#define GMEM_ZEROINIT 0x0040u

#define MB_OK 0x00000000u
#define MB_ICONERROR 0x00000010u
#define MB_ICONINFORMATION 0x00000040u
#define IDOK 1

/* Byte strings. */
int lstrlenA(LPCSTR text);
LPSTR lstrcpyA(LPSTR to, LPCSTR from);

/* The ANSI (code page 1252) letters and digits. */
BOOL IsCharAlphaNumericA(char ch);

/* The module's own string table; the instance is not consulted. */
int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int bufferMax);

/* Formats %s, the one conversion the module uses, into at most 1023
 * characters plus the NUL; any other "%" is copied as it stands. */
int wsprintfA(LPSTR buffer, LPCSTR format, ...);

/* One line on standard error. Returns IDOK. */
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

/* Regular files only, read-only; a directory, FIFO or device fails to open. */
HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD share, void *security, DWORD disposition,
                   DWORD flags, HANDLE templateFile);
LONG _llseek(HFILE file, LONG offset, int origin);
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, void *overlapped);
BOOL CloseHandle(HANDLE handle);

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
LPVOID GlobalLock(HGLOBAL memory);
BOOL GlobalUnlock(HGLOBAL memory);
HGLOBAL GlobalFree(HGLOBAL memory);

/* The absolute path of a module opened by LoadLibraryA (or of the program,
 * for a null handle). Cuts to size-1 and returns size when it does not fit;
 * 0 for a handle it does not know. */
DWORD GetModuleFileNameA(HMODULE module, LPSTR path, DWORD size);

/* A count that keeps rising, for seeds: the monotonic clock's nanoseconds. */
BOOL QueryPerformanceCounter(LARGE_INTEGER *count);

/* dlopen, then the module's process-attach notification; a refusal closes
 * the module again and gives null, as a refused load does on Windows. */
HMODULE LoadLibraryA(LPCSTR path);
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
BOOL FreeLibrary(HMODULE module);

#endif
