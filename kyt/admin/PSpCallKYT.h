#pragma once
// The call form that every stored-procedure method of the administration
// shares (domains, MIME types, access control, users and groups; it lives
// with the lowest of them). It runs the definitions' call sequence
// (PDefSpCallKYT.h): an implicit transaction around a new statement and its
// parameters, the call, the state text, the judgement of the return code,
// reading the rows, commit; a failure rolls back, gets the method's location
// and goes on (anything that is not a TQException becomes TQException 3854).
#include <functional>

#include "PDefSpCallKYT.h"
#include "PThrow.h"
#include "TQString.h"

class PConnectHandleKYT;
class TQDatastoreKYT;
class PLogManagerKYT;

// The administration's calls are the definitions' calls with a session of
// their own: one sequence serves both.
using PSpCallKYT = PDefSpCallKYT;

using PSpStepKYT = PDefSpStepKYT;

// Runs one procedure. `bind` binds parameters from 10 on, `judge` throws for
// a return code it does not accept (null: every code other than 0 is the
// plain failure `message`), `read` reads the rows. `onFailure` runs in the
// handlers before the exception leaves (frees what the method made).
void runSpKYT(TQDatastoreKYT* ds, PConnectHandleKYT* handle, const PSpSiteKYT& site, const char* procedure,
              int useBlock, int message, const PSpStepKYT& bind, const PSpStepKYT& judge, const PSpStepKYT& read,
              const std::function<void()>& onFailure = nullptr);

// Runs `body` inside the guarded region of a composite or resolving
// method: a TQException gets the location and goes on, anything else is
// 3854. No transaction of its own.
void guardedKYT(const PSpSiteKYT& site, const std::function<void()>& body);

// Runs `body` as one operation made of several calls: one implicit
// transaction that the inner calls join; a failure anywhere rolls all of it
// back and leaves with the site's location (3854 for anything that is not a
// TQException).
void compositeKYT(TQDatastoreKYT* ds, const PSpSiteKYT& site, const std::function<void()>& body);

// Copies `text` into a zero-filled buffer of `size` bytes; a text that does
// not fit (size - 1 bytes) is refused before any call: 590 for a user id,
// 591 for a group name, else TQUsageError 303 naming the field.
enum class PFieldKYT { userId, groupName, other };
void copyFieldKYT(char* buffer, unsigned size, const char* text, const char* field, PFieldKYT kind,
                  const PSpSiteKYT& site);
