#include "PWorkflowUtil.h"

#include "PClsEnvFed.h"
#include "PCoreStatics.h"
#include "TQHandle.h"
#include "TQTimestamp.h"
#include "TQWorkFlowContainerFed.h"
#include "TQWorkFlowServiceFed.h"
#include "os/OsProcess.h"
#include "os/OsWipe.h"

PWorkflowUtil::PWorkflowUtil() = default;
PWorkflowUtil::~PWorkflowUtil() = default;

bool PWorkflowUtil::oneOf(long value, std::initializer_list<long> values) {
    for (long v : values)
        if (v == value) return true;
    return false;
}

TQString PWorkflowUtil::upper(const char* text) {
    TQString copy(text);
    copy.upperCase();
    return copy;
}

TQString PWorkflowUtil::workflowUserId(const char* userName) {
    std::string id = "VLO_";
    for (const char* p = userName ? userName : ""; *p; ++p) id += *p == '@' ? '!' : *p;
    return TQString(id.c_str());
}

std::string PWorkflowUtil::workflowPassword(const char* userName) {
    std::string setting = os::environment(LOGON_SETTING);
    std::string out;
    bool valid = setting.size() == 10;
    for (size_t i = 7; valid && i < 10; ++i) valid = setting[i] >= '0' && setting[i] <= '4';
    if (valid) {
        out = setting.substr(0, 4);
        size_t position = 0;
        for (const char* p = userName ? userName : ""; *p; ++p, ++position) {
            unsigned char c = static_cast<unsigned char>(*p);
            if (c < '0') c = static_cast<unsigned char>(setting[4]);
            else if (c > 'Z' && c < 'a') c = static_cast<unsigned char>(setting[5]);
            else if (c > 'z') c = static_cast<unsigned char>(setting[6]);
            out += static_cast<char>(c + (setting[7 + position % 3] - '0'));
        }
    }
    os::wipe(setting);
    return out;
}

std::string PWorkflowUtil::filterLiteral(const char* value) {
    std::string out = "\"";
    for (const char* p = value ? value : ""; *p; ++p) {
        if (*p == '"') out += '"';
        out += *p;
    }
    return out + "\"";
}

std::string PWorkflowUtil::filterCondition(const char* field, const char* value) {
    return std::string(field) + " = " + filterLiteral(value);
}

const PWorkflowUtil::Query PWorkflowUtil::PROCESS_TEMPLATES = {
    &ZpajApiTable::ZpajExecutionServiceQueryProcessTemplates, &ZpajApiTable::ZpajProcessTemplateVectorSize,
    &ZpajApiTable::ZpajProcessTemplateVectorNextElement, &ZpajApiTable::ZpajProcessTemplateVectorDeallocate,
    ":ZpajExecutionServiceQueryProcessTemplates [", ":ZpajProcessTemplateVectorSize ["};
const PWorkflowUtil::Query PWorkflowUtil::PROCESS_INSTANCES = {
    &ZpajApiTable::ZpajExecutionServiceQueryProcessInstances, &ZpajApiTable::ZpajProcessInstanceVectorSize,
    &ZpajApiTable::ZpajProcessInstanceVectorNextElement, &ZpajApiTable::ZpajProcessInstanceVectorDeallocate,
    ":ZpajExecutionServiceQueryProcessInstances [", ":ZpajProcessInstanceVectorSize ["};
const PWorkflowUtil::Query PWorkflowUtil::WORK_ITEMS = {
    &ZpajApiTable::ZpajExecutionServiceQueryWorkitems, &ZpajApiTable::ZpajWorkitemVectorSize,
    &ZpajApiTable::ZpajWorkitemVectorNextElement, &ZpajApiTable::ZpajWorkitemVectorDeallocate,
    ":ZpajExecutionServiceQueryWorkitems [", ":ZpajWorkitemVectorSize ["};
const PWorkflowUtil::Query PWorkflowUtil::PROCESS_NOTIFICATIONS = {
    &ZpajApiTable::ZpajExecutionServiceQueryProcessInstanceNotifications,
    &ZpajApiTable::ZpajProcessInstanceNotificationVectorSize,
    &ZpajApiTable::ZpajProcessInstanceNotificationVectorNextElement,
    &ZpajApiTable::ZpajProcessInstanceNotificationVectorDeallocate,
    ":ZpajExecutionServiceQueryProcessInstanceNotifications [", ":ZpajProcessInstanceNotificationVectorSize ["};
// The engine's own spelling of the entry, as the text has always cited it.
const PWorkflowUtil::Query PWorkflowUtil::ACTIVITY_NOTIFICATIONS = {
    &ZpajApiTable::ZpajExecutionServiceQueryActivityInstanceNotifications,
    &ZpajApiTable::ZpajActivityInstanceNotificationVectorSize,
    &ZpajApiTable::ZpajActivityInstanceNotificationVectorNextElement,
    &ZpajApiTable::ZpajActivityInstanceNotificationVectorDeallocate,
    ":ZpajExecutionServiceQueryActivityInstanceNotifications [", ":ZpajAvtivityInstanceNotificationVectorSize ["};

ZpajHandle PWorkflowUtil::queryOne(ZpajApiTable* table, const Query& query, ZpajHandle service,
                                   const std::string& filter, ZpajHandle& vector, int32_t& returnCode,
                                   unsigned long messageId, const PThrowSite& site) {
    returnCode = (table->*query.query)(service, filter.c_str(), nullptr, nullptr, &vector);
    if (returnCode != 0)
        vloRaise<TQUsageError>(PWorkflowUtil::engineFailureText(messageId, query.queryLiteral, returnCode), messageId,
                               site);
    if ((table->*query.size)(vector) != 1) {
        (table->*query.release)(&vector);
        vector = 0;
        vloRaise<TQUsageError>(PWorkflowUtil::engineFailureText(messageId, query.sizeLiteral, returnCode), messageId,
                               site);
    }
    return (table->*query.next)(vector);
}

TQString PWorkflowUtil::text(int32_t (*entry)(ZpajHandle, char*, uint32_t), ZpajHandle handle) {
    char text[4097] = {};
    entry(handle, text, sizeof text);
    return TQString(text);
}

ZpajHandle PWorkflowUtil::engineContainer(TQWorkFlowContainerFed* container) {
    if (container && container->handle() && container->handle()->handle())
        return *static_cast<ZpajHandle*>(container->handle()->handle());
    return 0;
}

void PWorkflowUtil::release(int32_t (*entry)(ZpajHandle*), ZpajHandle& handle) {
    if (handle) entry(&handle);
    handle = 0;
}

void PWorkflowUtil::deleteTimes(std::initializer_list<TQTimestamp**> times) {
    for (TQTimestamp** t : times) {
        delete *t;
        *t = nullptr;
    }
}

TQTimestamp* PWorkflowUtil::timestamp(const ZpajTime& t) {
    return new TQTimestamp(t.year, t.month, t.day, t.hour, t.minute, t.second, 0, -1, '-');
}

TQString PWorkflowUtil::engineFailureText(unsigned long messageId, const char* literal, long rc) {
    char name[256];
    TQWorkFlowServiceFed::returnCodeName(rc, name);
    // The session's messages (307, 308) are the core catalogue's.
    return (messageId < 2401 ? PCoreStatics::coreMessage(messageId, "")
                             : PClsEnvFed::gantryMsg(static_cast<int>(messageId))) +
           literal + name + " " + TQString(rc) + "] ";
}

ZpajApiTable* PWorkflowUtil::engineOf(TQWorkFlowServiceFed* service, const char* function) {
    if (service == nullptr) vloRaiseCore<TQUsageError>(458, PThrowSite{function}, "");
    ZpajApiTable* table = service->getApiTable();
    if (table == nullptr) vloRaiseCore<TQDatastoreError>(310, function, "");
    return table;
}
