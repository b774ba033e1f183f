#pragma once
// Reading the reply of the item create and update procedures: the common
// group of one item (ids and version) and its child tree, whose entries
// are matched to the children and removed children that were sent.
#include "PLogHolderKYT.h"
#include "TQString.h"
#include "vloexport.h"

class PLogManagerKYT;
class PSpParmKYT;
class PVector;
class TQChildCollection;
class TQDDO;
class TQDDOBase;
class tqDatastore;
class tqEntityDef;

class VLO_EXPORT PExtractCompStructKYT {
public:
    PExtractCompStructKYT();
    ~PExtractCompStructKYT();

    // The child tree of `ddo`; `root` is the item's root DDO.
    void extract(PSpParmKYT* parm, TQString itemId, tqEntityDef* entityDef, TQDDO* root, TQDDOBase* ddo);
    void extractChildStruct(PSpParmKYT* parm, TQChildCollection* children, TQString itemId, tqEntityDef* entityDef,
                            TQDDO* root, TQDDOBase* parent);
    // Reads the action and the component id (a buffer of 19 bytes); 1 for
    // a deleted child.
    int _extractChildAction(PSpParmKYT* parm, char* componentId);
    void _clearTracking(TQChildCollection* children);

    // With a list, the read collections are appended to it instead of
    // having their tracking cleared at once: the caller clears them when
    // the whole call succeeded, so that a rolled-back call can be sent again.
    void setDeferredTracking(PVector* collections) { _deferred = collections; }

private:
    PExtractCompStructKYT(const PExtractCompStructKYT&) = delete;
    PExtractCompStructKYT& operator=(const PExtractCompStructKYT&) = delete;

    // Makes the log for the datastore of `ddo`, unless it is made for it.
    void _remakeLogger(TQDDO* ddo);

    // Made when a child tree is read: most items have none.
    PLogHolderKYT _logger;
    const tqDatastore* _loggedFor = nullptr;
    PVector* _deferred = nullptr;
};

class VLO_EXPORT PExtractCommonStructKYT {
public:
    PExtractCommonStructKYT();
    ~PExtractCommonStructKYT();

    // One common item group into `ddo`; a token group is read into it (a
    // content object) only when `readObjectToken` is not 0.
    void extract(PSpParmKYT* parm, TQDDO* ddo, tqEntityDef* entityDef, int readObjectToken, long operation,
                 short action);

    void setDeferredTracking(PVector* collections) { _deferred = collections; }

private:
    PExtractCommonStructKYT(const PExtractCommonStructKYT&) = delete;
    PExtractCommonStructKYT& operator=(const PExtractCommonStructKYT&) = delete;

    PLogHolderKYT _logger;
    // The datastore the log was last made for, once one was: the groups of
    // one reply share it.
    const tqDatastore* _loggedFor = nullptr;
    bool _logged = false;
    PVector* _deferred = nullptr;
};
