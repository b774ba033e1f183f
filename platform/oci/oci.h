/*
 * Declares the C interface through which database work runs over a chain of opaque handles. An
 * environment comes first; error, server, service context, session and statement handles are
 * allocated from it, and server and session are then tied to the service context as attributes. A
 * statement is prepared, its values bound by position, executed, and its columns described,
 * defined and fetched. Calls report through an sword, with the detail read by OCIErrorGet. Buffers
 * given to a bind or a define stay the caller's and are used by later calls, so they must outlive
 * those.
 */
#pragma once
// The Oracle Call Interface as the system's Oracle driver calls it: the
// standard function names, argument lists and constant values of the client
// library, declared here from what the driver needs. The client loaded at
// run time may be this stand-in (libociclient.so) or a real client with the
// same entry points.

#include <cstddef>
#include <cstdint>

// Keeps these names exported from a library built with hidden visibility; a driver that looks them
// up at run time would not find them otherwise.
#define OCICLIENT_API __attribute__((visibility("default")))

typedef unsigned char ub1;
typedef signed char sb1;
typedef unsigned short ub2;
typedef short sb2;
// An int and not a long, which has 64 bits on 64-bit Linux: the client writes four bytes through a
// ub4*.
typedef unsigned int ub4;
typedef int sb4;
typedef int sword;
// As wide as an int, so a C++ bool must not stand behind a boolean*: the client would write past
// it.
typedef int boolean;
typedef unsigned char OraText;
typedef ub2 OCIDuration;

// Incomplete types: callers can hold only pointers to them, and the compiler tells one handle from
// another until it is passed as void*.
typedef struct OCIEnv OCIEnv;
typedef struct OCIError OCIError;
typedef struct OCISvcCtx OCISvcCtx;
typedef struct OCIStmt OCIStmt;
typedef struct OCIBind OCIBind;
typedef struct OCIDefine OCIDefine;
typedef struct OCIServer OCIServer;
typedef struct OCISession OCISession;
typedef struct OCIParam OCIParam;
typedef struct OCILobLocator OCILobLocator;
typedef struct OCIDateTime OCIDateTime;
typedef struct OCISnapshot OCISnapshot;

// Return codes
#define OCI_SUCCESS 0
#define OCI_SUCCESS_WITH_INFO 1
// An array fetch that returns this may still have filled rows: of 250 rows fetched by 100, the
// third call returns it with 50 in the buffers, and OCI_ATTR_ROW_COUNT then says 250.
#define OCI_NO_DATA 100
#define OCI_ERROR (-1)
#define OCI_INVALID_HANDLE (-2)
#define OCI_NEED_DATA 99
#define OCI_STILL_EXECUTING (-3123)

// Modes
#define OCI_DEFAULT 0x00000000
#define OCI_THREADED 0x00000001
#define OCI_COMMIT_ON_SUCCESS 0x00000020
#define OCI_DESCRIBE_ONLY 0x00000010

// Handle types
#define OCI_HTYPE_ENV 1
#define OCI_HTYPE_ERROR 2
#define OCI_HTYPE_SVCCTX 3
#define OCI_HTYPE_STMT 4
#define OCI_HTYPE_BIND 5
#define OCI_HTYPE_DEFINE 6
#define OCI_HTYPE_DESCRIBE 7
#define OCI_HTYPE_SERVER 8
#define OCI_HTYPE_SESSION 9

// Descriptor types
#define OCI_DTYPE_LOB 50
#define OCI_DTYPE_PARAM 53
#define OCI_DTYPE_TIMESTAMP 68

// Attributes
#define OCI_ATTR_DATA_SIZE 1
// Read into a ub2, while OCI_ATTR_PARAM_COUNT needs a ub4: OCIAttrGet takes a void*, so the
// compiler catches no wrong width.
#define OCI_ATTR_DATA_TYPE 2
// Comes back as a pointer into the descriptor with its length in `sizep`; copy it by that length
// before the descriptor is freed.
#define OCI_ATTR_NAME 4
#define OCI_ATTR_SERVER 6
#define OCI_ATTR_SESSION 7
#define OCI_ATTR_ROW_COUNT 9
#define OCI_ATTR_PARAM_COUNT 18
#define OCI_ATTR_USERNAME 22
#define OCI_ATTR_PASSWORD 23
#define OCI_ATTR_STMT_TYPE 24

// Statement types (OCI_ATTR_STMT_TYPE)
#define OCI_STMT_SELECT 1
#define OCI_STMT_UPDATE 2
#define OCI_STMT_DELETE 3
#define OCI_STMT_INSERT 4
#define OCI_STMT_CREATE 5
#define OCI_STMT_DROP 6
#define OCI_STMT_ALTER 7
#define OCI_STMT_BEGIN 8
#define OCI_STMT_DECLARE 9
#define OCI_STMT_CALL 10

// Credentials, syntax, fetch orientation
#define OCI_CRED_RDBMS 1
#define OCI_CRED_EXT 2
#define OCI_NTV_SYNTAX 1
#define OCI_FETCH_NEXT 0x00000002

// External data types
#define SQLT_CHR 1
#define SQLT_NUM 2
#define SQLT_INT 3
#define SQLT_FLT 4
#define SQLT_STR 5
#define SQLT_VNU 6
#define SQLT_LNG 8
#define SQLT_VCS 9
// Seven bytes: century and year each plus 100, month, day, then hour, minute and second each plus
// 1. 2024-03-05 14:30:00 is 120, 124, 3, 5, 15, 31, 1.
#define SQLT_DAT 12
#define SQLT_BIN 23
#define SQLT_UIN 68
#define SQLT_AFC 96
#define SQLT_AVC 97
#define SQLT_CLOB 112
#define SQLT_BLOB 113
// The buffer holds an OCIStmt*, which is then defined and fetched from like a query of its own.
#define SQLT_RSET 116
#define SQLT_TIMESTAMP 187

// Large objects
#define OCI_TEMP_BLOB 1
#define OCI_TEMP_CLOB 2
// A temporary LOB of this duration lasts until the session ends unless freed, so a long-lived
// session gathers those left behind.
#define OCI_DURATION_SESSION 10
#define OCI_ONE_PIECE 0
#define SQLCS_IMPLICIT 1

#ifdef __cplusplus
extern "C" {
#endif

OCICLIENT_API sword OCIEnvCreate(OCIEnv** envhpp, ub4 mode, void* ctxp,
                                 void* (*malocfp)(void* ctxp, size_t size),
                                 void* (*ralocfp)(void* ctxp, void* memptr, size_t newsize),
                                 void (*mfreefp)(void* ctxp, void* memptr), size_t xtramem_sz,
                                 void** usrmempp);
// `type` must match the handle that `hndlpp` points to, as the void** hides a mismatch;
// OCIHandleFree needs the same code.
OCICLIENT_API sword OCIHandleAlloc(const void* parenth, void** hndlpp, ub4 type, size_t xtramem_sz,
                                   void** usrmempp);
OCICLIENT_API sword OCIHandleFree(void* hndlp, ub4 type);
OCICLIENT_API sword OCIDescriptorAlloc(const void* parenth, void** descpp, ub4 type, size_t xtramem_sz,
                                       void** usrmempp);
OCICLIENT_API sword OCIDescriptorFree(void* descp, ub4 type);
OCICLIENT_API sword OCIAttrSet(void* trgthndlp, ub4 trghndltyp, void* attributep, ub4 size, ub4 attrtype,
                               OCIError* errhp);
OCICLIENT_API sword OCIAttrGet(const void* trgthndlp, ub4 trghndltyp, void* attributep, ub4* sizep,
                               ub4 attrtype, OCIError* errhp);
// Records count from 1; a caller raises `recordno` until OCI_NO_DATA to read them all.
OCICLIENT_API sword OCIErrorGet(void* hndlp, ub4 recordno, OraText* sqlstate, sb4* errcodep, OraText* bufp,
                                ub4 bufsiz, ub4 type);

OCICLIENT_API sword OCIServerAttach(OCIServer* srvhp, OCIError* errhp, const OraText* dblink, sb4 dblink_len,
                                   ub4 mode);
OCICLIENT_API sword OCIServerDetach(OCIServer* srvhp, OCIError* errhp, ub4 mode);
OCICLIENT_API sword OCISessionBegin(OCISvcCtx* svchp, OCIError* errhp, OCISession* usrhp, ub4 credt,
                                    ub4 mode);
OCICLIENT_API sword OCISessionEnd(OCISvcCtx* svchp, OCIError* errhp, OCISession* usrhp, ub4 mode);
OCICLIENT_API sword OCITransCommit(OCISvcCtx* svchp, OCIError* errhp, ub4 flags);
OCICLIENT_API sword OCITransRollback(OCISvcCtx* svchp, OCIError* errhp, ub4 flags);

OCICLIENT_API sword OCIStmtPrepare(OCIStmt* stmtp, OCIError* errhp, const OraText* stmt, ub4 stmt_len,
                                   ub4 language, ub4 mode);
// Positions count from 1. The value is read at execute, not here, and an indicator of -1 sends
// NULL whatever the buffer holds.
OCICLIENT_API sword OCIBindByPos(OCIStmt* stmtp, OCIBind** bindp, OCIError* errhp, ub4 position, void* valuep,
                                 sb4 value_sz, ub2 dty, void* indp, ub2* alenp, ub2* rcodep, ub4 maxarr_len,
                                 ub4* curelep, ub4 mode);
// `iters` is 0 for a query whose columns are defined afterwards, and at least 1 for other
// statements, where it counts the rows of bound arrays.
OCICLIENT_API sword OCIStmtExecute(OCISvcCtx* svchp, OCIStmt* stmtp, OCIError* errhp, ub4 iters, ub4 rowoff,
                                   const OCISnapshot* snap_in, OCISnapshot* snap_out, ub4 mode);
OCICLIENT_API sword OCIDefineByPos(OCIStmt* stmtp, OCIDefine** defnp, OCIError* errhp, ub4 position,
                                   void* valuep, sb4 value_sz, ub2 dty, void* indp, ub2* rlenp, ub2* rcodep,
                                   ub4 mode);
OCICLIENT_API sword OCIStmtFetch2(OCIStmt* stmtp, OCIError* errhp, ub4 nrows, ub2 orientation,
                                  sb4 scrollOffset, ub4 mode);
OCICLIENT_API sword OCIParamGet(const void* hndlp, ub4 htype, OCIError* errhp, void** parmdpp, ub4 pos);

OCICLIENT_API sword OCILobCreateTemporary(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, ub2 csid,
                                          ub1 csfrm, ub1 lobtype, boolean cache, OCIDuration duration);
OCICLIENT_API sword OCILobFreeTemporary(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp);
OCICLIENT_API sword OCILobIsTemporary(OCIEnv* envp, OCIError* errhp, OCILobLocator* locp,
                                      boolean* is_temporary);
// `offset` counts from 1. `amtp` goes in as the amount wanted and comes back as the amount
// written, in characters for a CLOB of fixed-width client character set, while `buflen` is in
// bytes.
OCICLIENT_API sword OCILobWrite(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, ub4* amtp, ub4 offset,
                                void* bufp, ub4 buflen, ub1 piece, void* ctxp,
                                sb4 (*cbfp)(void* ctxp, void* bufp, ub4* len, ub1* piece), ub2 csid,
                                ub1 csfrm);
OCICLIENT_API sword OCILobRead(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, ub4* amtp, ub4 offset,
                               void* bufp, ub4 bufl, void* ctxp,
                               sb4 (*cbfp)(void* ctxp, const void* bufp, ub4 len, ub1 piece), ub2 csid,
                               ub1 csfrm);
OCICLIENT_API sword OCILobGetLength(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, ub4* lenp);
OCICLIENT_API sword OCILobGetChunkSize(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp,
                                       ub4* chunk_size);
OCICLIENT_API sword OCILobIsOpen(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, boolean* flag);
OCICLIENT_API sword OCILobClose(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp);

OCICLIENT_API sword OCIDateTimeConstruct(void* hndl, OCIError* err, OCIDateTime* datetime, sb2 yr, ub1 mnth,
                                         ub1 dy, ub1 hr, ub1 mm, ub1 ss, ub4 fsec, OraText* timezone,
                                         size_t timezone_length);
OCICLIENT_API sword OCIDateTimeGetDate(void* hndl, OCIError* err, const OCIDateTime* date, sb2* yr, ub1* mnth,
                                       ub1* dy);
OCICLIENT_API sword OCIDateTimeGetTime(void* hndl, OCIError* err, OCIDateTime* datetime, ub1* hr, ub1* mm,
                                       ub1* ss, ub4* fsec);

#ifdef __cplusplus
}
#endif
