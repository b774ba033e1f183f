#pragma once
// The application's entry to the outside workflow engine: a service of
// category "WORKFLOW" and type "ZOPA", attached to a datastore on which the
// user is already connected (federated or main connector). connect logs on
// to the engine in that user's name with the derived workflow user id and
// logon password; the workflow objects made with the service call the
// engine through its entry table and execution service.
#include <cstdint>
#include <memory>

#include "TQString.h"
#include "ZpajApiTable.h"
#include "tqService.h"
#include "vloexport.h"

class TQHandle;
class tqCollection;
class TQWorkFlowMgmtFed;
class tqDatastore;

class VLO_EXPORT TQWorkFlowServiceFed : public tqService {
public:
    // Loads the engine's client libraries (TQSystemError 301 or 428 leave
    // the constructor) and connects globally once for this object.
    TQWorkFlowServiceFed();
    explicit TQWorkFlowServiceFed(const char* text);  // the text is not used
    // A connected service logs off and frees its execution service first.
    ~TQWorkFlowServiceFed() override;

    void connect(const char* serviceName, const char* user, const char* password,
                 const char* connectString) override;
    void disconnect() override;
    int isConnected() override;
    TQString serviceName() const override;
    TQString serviceType() const override;
    TQString serviceCategory() const override;
    TQString userName() const override;
    TQHandle* connection() override;

    virtual tqDatastore* getDatastore();
    // Only a datastore of type "Fed" or "KYT": else TQUsageError 307 with
    // the text of 303.
    virtual void setDatastore(tqDatastore* datastore);

    // Listings: a new collection of TQAny (type 17) pointing to new objects
    // that the caller owns, or null when nothing is listed.
    virtual tqCollection* listWorkFlows(const char* filter, const char* sortCriteria, int threshold);
    virtual tqCollection* listWorkFlows();
    virtual tqCollection* listWorkItems(const char* filter, const char* sortCriteria, int threshold);
    virtual tqCollection* listWorkLists();
    virtual tqCollection* listWorkFlowTemplates();
    virtual int isWorkFlow(const char* name);
    virtual int isWorkFlowTemplate(const char* name);
    virtual int isWorkList(const char* name);

    ZpajApiTable* getApiTable();
    // The name of an engine return code into `name` (256 bytes), "UNKNOWN"
    // for a code without one.
    static void returnCodeName(long rc, char* name);

private:
    friend class TQWorkFlowTemplateFed;
    friend class TQWorkFlowFed;
    friend class TQWorkItemFed;
    friend class TQWorkFlowNotificationFed;
    friend class TQWorkListFed;
    friend class TQWorkFlowContainerFed;

    void _construct();
    tqCollection* _listEngine(const char* function, unsigned long message, int kind, const char* filter,
                              const char* sortCriteria, int threshold);
    int _isOne(const char* function, unsigned long message, bool templates, const char* name);
    // The steps of _listEngine.
    const char* _queryEngine(int kind, const char* f, const char* s, const int32_t* th, ZpajHandle* vector);
    void _addListed(int kind, ZpajHandle element, tqCollection* result, TQWorkFlowMgmtFed*& management,
                    std::unique_ptr<TQWorkFlowMgmtFed>& made);

    TQHandle* connectionHandle;
    int connected;
    long lastReturnCode;
    ZpajHandle executionService;
    tqDatastore* datastore;
    ZpajApiTable* apiTable;
};
