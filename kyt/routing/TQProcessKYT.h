#pragma once
// A routing process as an application defines it: a named graph of route
// steps with its access-control list, descriptions, state, time limit and
// diagram. The process owns its route steps and its diagram.
#include "PRoutingNamedKYT.h"
#include "TQString.h"
#include "TQTimestamp.h"
#include "vloexport.h"

class tqCollection;
class TQByteArray;
class TQDocRoutingServiceMgmtKYT;
struct PProcessExtKYT;

class VLO_EXPORT TQProcessKYT : public PRoutingNamedKYT {
public:
    TQProcessKYT();
    TQProcessKYT(const TQProcessKYT&) = delete;
    TQProcessKYT& operator=(const TQProcessKYT&) = delete;
    virtual ~TQProcessKYT();

    TQString getLongDescription();
    tqCollection* getRoute();
    TQByteArray* getDiagramDefinition();
    TQTimestamp getLastChangedTime();
    int getState();
    int getTimeLimit();

    void setName(const char* name);
    void setDescription(const char* description);
    void setACLName(const char* name);
    void setLongDescription(const char* text);
    void setState(int state);
    void setRoute(tqCollection* route, TQDocRoutingServiceMgmtKYT* manager);
    void setPidString(const char* pid);
    void setDiagramDefinition(TQByteArray* diagram);
    void setLastChangedTime(TQTimestamp time);
    void setTimeLimit(int limit);

private:
    friend class TQDocRoutingServiceMgmtKYT;

    void _deleteRoute();

    tqCollection* _route;
    TQTimestamp _lastChanged;
    PProcessExtKYT* _ext;
};
