#pragma once
// A view of an item type: entity type 2, its own id beside the item type's.
// It is also the root component view of its tree, with a component view id
// of its own, so that several views of one item type stay apart wherever
// component views are kept by id.
//
// It shows the item type's settings: ACL (by code, or by a name resolved
// when asked), default storage, XDO class, versioning, text search, process
// name and default priority.
#include "DefinitionMembers.h"
#include "TQComponentTypeViewDefKYT.h"
#include "TQTextIndexDefKYT.h"
#include "TQTextIndexTypeKYT.h"
#include "vloexport.h"

class TQAttrDefKYT;

class VLO_EXPORT TQItemTypeViewDefKYT : public TQComponentTypeViewDefKYT {
public:
    VLO_KYT_DEFINITION_MEMBERS(TQItemTypeViewDefKYT);

    TQItemTypeViewDefKYT* clone() const override;
    int isRoot() const override;
    // The item-type view id.
    long getIntId() override;
    void setIntId(long id) override;

    short getClassification() const;
    void setClassification(short classification);

    // 3 (public) until set; a name set while the code is 3 is resolved to
    // its code when asked, a code to its name.
    long getAclCode();
    void setAclCode(long code);
    TQString getAclName();
    void setAclName(const char* name);
    short getDefaultRMCode();
    void setDefaultRMCode(short code);
    short getDefaultCollCode();
    void setDefaultCollCode(short code);
    long getXDOClassID();
    void setXDOClassID(long id);
    TQString getXDOClassName();
    void setXDOClassName(const char* name);
    short getVersionControl();
    void setVersionControl(short control);
    short getVersionMax();
    void setVersionMax(short max);
    short getVersioningType();
    void setVersioningType(short type);
    TQString getProcessName();
    void setProcessName(const char* name);
    long getDefaultPriority();
    void setDefaultPriority(long priority);
    int isTextSearchable();
    // Non-zero on a resource item, document or part: XDO class "TQTextKYT"
    // and a text-search attribute; on a plain item TQUsageError 3937. Zero
    // changes nothing.
    void setTextSearchable(int flag);
    // The view's own attribute, null without one.
    TQAttrDefKYT* getTextSearchAttr();

    // As the item type's: the index lives in an attribute of the view's own
    // (member id 20, the datastore definition's when it has one).
    tqTextIndexKYT* getTextIndex();
    void setTextIndex(tqTextIndexKYT* index);
    TQTextIndexDefKYT* getTextIndexDef();
    void setTextIndexDef(TQTextIndexDefKYT* definition);

private:
    TQItemTypeViewDefKYT& operator=(const TQItemTypeViewDefKYT&) = delete;
    TQAttrDefKYT* _textIndexHolder();

    short _classification;
    TQAttrDefKYT* _textAttr;
    long _aclCode = 3;
    TQString _aclName;
    short _defaultRMCode = 0;
    short _defaultCollCode = 0;
    long _xdoClassID = 0;
    TQString _xdoClassName;
    short _versionControl = 0;
    short _versionMax = 0;
    short _versioningType = 0;
    TQString _processName;
    long _defaultPriority = 0;
};
