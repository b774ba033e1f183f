#pragma once
// PLACEHOLDER until the federated routing definitions are built (the
// work-list definitions `TQWorkListAdminFed` and the definition management
// `TQWorkFlowMgmtFed::retrieveWorkFlowDiagram` of the federated library
// server). The template and work-list listings and the work-list object
// reach the library server's definitions only through this class; when
// those classes arrive, its operations call them and `Source` goes away.
// Until then the definitions come from a source installed by the caller,
// and without one every operation raises TQUsageError 341.
#include "TQString.h"
#include "vloexport.h"

class tqDatastore;

class VLO_EXPORT PWorkflowDefsFed {
public:
    // What the library server would answer for one datastore.
    class VLO_EXPORT Source {
    public:
        virtual ~Source();
        // True when a routing diagram of that name is defined.
        virtual bool hasDiagram(const char* name) = 0;
        // The work list's ACL name; throws TQNotExistException when there
        // is no work-list definition of that name.
        virtual TQString retrieveWorkList(const char* name) = 0;
        virtual void addWorkList(const char* name, const char* aclName) = 0;
        virtual void updateWorkList(const char* name, const char* aclName) = 0;
        virtual void delWorkList(const char* name) = 0;
    };

    // Not owned; null removes it.
    static void setSource(Source* source);

    // The routing-diagram test of the template listing. A datastore of a
    // type other than "Fed" or "KYT" raises TQUsageError 307.
    static bool hasDiagram(tqDatastore* datastore, const char* name);
    // The work-list definition operations; a null datastore raises
    // TQException 458, an empty name 2517 (as the definitions do).
    static TQString retrieveWorkList(tqDatastore* datastore, const char* name);
    static void addWorkList(tqDatastore* datastore, const char* name, const char* aclName);
    static void updateWorkList(tqDatastore* datastore, const char* name, const char* aclName);
    static void delWorkList(tqDatastore* datastore, const char* name);
};
