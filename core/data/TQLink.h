#pragma once
#include "TQString.h"
#include "vloexport.h"

class tqDataObject;

// One link between two data objects: a link type name, a source, a target
// and an optional link item that carries data about the link itself. Each
// of the three objects is either owned by the link (its shared flag 0) or
// belongs to someone else (flag non-zero); the link deletes only what it
// owns, at the moment it lets go of it: when the object is replaced through
// its setter and when the link is destroyed. Links travel by pointer.
class VLO_EXPORT TQLink {
public:
    TQLink();
    TQLink(const char* typeName, tqDataObject* source, tqDataObject* target, int sourceShared, int targetShared);
    TQLink(const char* typeName, tqDataObject* source, tqDataObject* target, tqDataObject* linkItem,
           int sourceShared, int targetShared, int linkItemShared);
    virtual ~TQLink();

    TQLink(const TQLink&) = delete;
    TQLink& operator=(const TQLink&) = delete;

    virtual TQString getTypeName();
    virtual void setTypeName(const char* typeName);
    virtual tqDataObject* getSource();
    virtual void setSource(tqDataObject* object, int shared);
    virtual tqDataObject* getTarget();
    virtual void setTarget(tqDataObject* object, int shared);
    virtual tqDataObject* getLinkItem();
    virtual void setLinkItem(tqDataObject* object, int shared);
    virtual int isSourceShared();
    virtual int isTargetShared();
    virtual int isLinkItemShared();

    // Move ownership only; nothing is deleted.
    void setSourceShared(int shared);
    void setTargetShared(int shared);
    void setLinkItemShared(int shared);

private:
    static void _replace(tqDataObject*& held, int& heldShared, tqDataObject* object, int shared);
    static void _release(tqDataObject* held, int heldShared);

    TQString _typeName;
    tqDataObject* _source;
    tqDataObject* _target;
    tqDataObject* _linkItem;
    int _sourceShared;
    int _targetShared;
    int _linkItemShared;
};
