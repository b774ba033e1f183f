#pragma once
// What every workflow class needs of the engine's conventions: the engine
// user id and logon password of a system user, engine filter literals,
// engine times as timestamps, and the error of a failed engine call.
#include <initializer_list>
#include <string>

#include "PThrow.h"
#include "TQString.h"
#include "ZpajApiTable.h"
#include "vloexport.h"

class TQTimestamp;
class TQWorkFlowContainerFed;
class TQWorkFlowServiceFed;

class VLO_EXPORT PWorkflowUtil {
public:
    // The installation setting that holds the logon derivation: four seed
    // characters, the three replacement characters and the three offsets
    // (digits 0 to 4), ten characters in all. It is a secret of the
    // installation, equal to the values the engine's accounts were made
    // with, and is never shown.
    static constexpr const char* LOGON_SETTING = "ORVANELUWFLOGON";

    PWorkflowUtil();
    virtual ~PWorkflowUtil();

    // "VLO_" and the user name with every "@" replaced by "!".
    static TQString workflowUserId(const char* userName);
    // The engine logon password of the user: the seed, then each character
    // of the name, replaced when it lies below '0', between 'Z' and 'a' or
    // above 'z', raised by the offset of its position (repeating every
    // three). Empty when the setting is missing or malformed.
    static std::string workflowPassword(const char* userName);

    // `value` between double quotes, every double quote inside written
    // twice, so that a value can only ever be compared.
    static std::string filterLiteral(const char* value);
    // field " = " literal, joined by " AND ".
    static std::string filterCondition(const char* field, const char* value);

    // Whether `value` is one of `values`.
    static bool oneOf(long value, std::initializer_list<long> values);
    // A copy of `text` in capitals.
    static TQString upper(const char* text);

    // One kind of filtered engine query: the query entry, the size, next
    // element and release entries of the vector it fills, and the entry
    // names its failures cite.
    struct Query {
        int32_t (*ZpajApiTable::*query)(ZpajHandle, const char*, const char*, const int32_t*, ZpajHandle*);
        uint32_t (*ZpajApiTable::*size)(ZpajHandle);
        ZpajHandle (*ZpajApiTable::*next)(ZpajHandle);
        int32_t (*ZpajApiTable::*release)(ZpajHandle*);
        const char* queryLiteral;
        const char* sizeLiteral;
    };
    static const Query PROCESS_TEMPLATES;
    static const Query PROCESS_INSTANCES;
    static const Query WORK_ITEMS;
    static const Query PROCESS_NOTIFICATIONS;
    static const Query ACTIVITY_NOTIFICATIONS;
    // The one element that `query` finds with `filter` on the execution
    // service, taken from the vector it leaves in `vector`; `returnCode` is
    // the query's. A failed query, and any other count than one (the vector
    // then released and 0), raise `messageId` at `site`.
    static ZpajHandle queryOne(ZpajApiTable* table, const Query& query, ZpajHandle service, const std::string& filter,
                               ZpajHandle& vector, int32_t& returnCode, unsigned long messageId,
                               const PThrowSite& site);

    // A text that `entry` writes for `handle` (at most 4096 characters).
    static TQString text(int32_t (*entry)(ZpajHandle, char*, uint32_t), ZpajHandle handle);
    // The engine handle of a container, 0 for none.
    static ZpajHandle engineContainer(TQWorkFlowContainerFed* container);

    // Releases `handle` through `entry` when it holds one, and forgets it.
    static void release(int32_t (*entry)(ZpajHandle*), ZpajHandle& handle);
    // Deletes each of `times` and leaves it null.
    static void deleteTimes(std::initializer_list<TQTimestamp**> times);

    // A new timestamp of an engine time: nanoseconds 0, daylight-saving -1,
    // separator '-'.
    static TQTimestamp* timestamp(const ZpajTime& time);

    // The text of an engine call's failure, raised as TQUsageError
    // `messageId`: the catalogue's text (the core catalogue's below 2401,
    // else the federated one's), `literal` (":<entry> ["), the name of `rc`,
    // a blank, `rc` in decimal and "] ".
    static TQString engineFailureText(unsigned long messageId, const char* literal, long rc);
    // The engine entry points of the service an object works through:
    // without a service there is no datastore (TQUsageError 458), and a
    // service not yet connected has none to give (TQDatastoreError 310).
    static ZpajApiTable* engineOf(TQWorkFlowServiceFed* service, const char* function);
};

#define VLO_WF_SITE(function) PThrowSite{function}
