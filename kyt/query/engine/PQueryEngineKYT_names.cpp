// Names and ids of the catalogue, the classification of components, and
// the names of tables and columns.
#include <cstdio>
#include <cstring>

#include "PLogManagerKYT.h"
#include "PMethodFrameKYT.h"
#include "PQueryCatalogueKYT.h"
#include "PQueryEngineKYT.h"
#include "PQueryEngineWalkKYT.h"
#include "PQueryErrorsKYT.h"
#include "PQueryUtilKYT.h"
#include "TQException.h"
#include "TQQueryException.h"

namespace {
using querytrace::formatLong;
TQString quoted(const char* label, const char* value) { return TQString(label) + "<<" + value + ">>"; }
bool same(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

// The five-digit form: zero-padded to five, longer numbers in full.
TQString fiveDigits(long value) {
    // One digit is the shortest text, so four extra zeros are enough. Counting positions from 1,
    // the cut starts at the fifth character from the end: 123 becomes 0000123, seven long, and the
    // part from position 3 is 00123.
    TQString text(value);
    if (text.length() >= 5) return text;
    TQString padded = TQString("0000") + text;
    return padded.subString(padded.length() - 4, 5);
}
}  // namespace

// Turns a component name from a query into an id. Reserved names map to fixed negative ids without
// touching the catalogue; any other name is looked up as a view, and left and right place the
// error if there is none.
long PQueryEngineKYT::getComponentID(const char* name, long left, long right) {
    const char* scope = "PQUERYENGINEKYT::GETCOMPONENTID(name,l,r)";
    return inMethodFrameKYT(_logger, scope, [&]() -> long {
        _debug(scope, [&] { return quoted("parm name: ", name); });
        static const struct {
            const char* name;
            long id;
        } special[] = {{"INBOUNDLINK", -203}, {"OUTBOUNDLINK", -202}, {"*", -208},           {"..", -209},
                       {"REFERENCEDBY", -215}, {"KYTPARTS", -216},     {"KYTCHECKEDOUT", -204}};
        // The comparison is exact and case-sensitive, so "inboundlink" does not match here and
        // goes on to the catalogue as an ordinary name.
        for (const auto& s : special)
            if (same(name, s.name)) return s.id;
        const long id = getCompIDByName(name, left, right);
        _debug(scope, [&] { return formatLong("got compid: %ld", id); });
        return id;
    });
}

long PQueryEngineKYT::getCompIDByName(const char* name, long left, long right) {
    const char* scope = "PQUERYENGINEKYT::GETCOMPIDBYNAME(name,l,r)";
    return inMethodFrameKYT(_logger, scope, [&]() -> long {
        qwalk::View view;
        // The catalogue sets mustDelete along with the view, so pointer and flag have to stay
        // together in one holder.
        view.view = _cat()->getView(name, view.mustDelete);
        if (!view) vloRaiseKYT(qerr::namedError(7087, name, left, right), qerr::at("PQueryEngineKYT::getCompIDByName"));
        return view->getComponentViewId();
    });
}

// An id without a view gives an empty string, not an error; callers that need the view to exist go
// through _requiredView instead.
TQString PQueryEngineKYT::getCompNameByID(long compID) {
    const char* scope = "PQUERYENGINEKYT::GETCOMPNAMEBYID(compID)";
    return inMethodFrameKYT(_logger, scope, [&]() -> TQString {
        qwalk::View view;
        view.view = _cat()->getView(compID, view.mustDelete);
        TQString name = view ? view->getName() : TQString("");
        _debug(scope, [&] { return quoted("comp name: ", name); });
        return name;
    });
}

TQString PQueryEngineKYT::getComponentName(long compID) {
    const char* scope = "PQUERYENGINEKYT::GETCOMPONENTNAME(compID)";
    const char* function = "PQueryEngineKYT::getComponentName";
    return inMethodFrameKYT(_logger, scope, [&]() -> TQString {
        _debug(scope, [&] { return formatLong("parm compID: %ld", compID); });
        // Negative ids are answered from this list alone and never reach the catalogue. An id
        // missing from it, such as -208 or -216, raises the no-component error.
        if (compID < 0) {
            switch (compID) {
                case -299: return TQString("Fictitious");
                case -215: return TQString("References");
                case -213: return TQString("NLSKeywords");
                case -211: return TQString("Items");
                case -210: return TQString("ItemVersions");
                case -204: return TQString("Checkedout");
                case -203:
                case -202: return TQString("Links");
                default: vloRaiseKYT(qerr::noComponent(compID), qerr::at(function));
            }
        }
        // A catalogue failure is reported as the same no-component error that an unknown negative
        // id gives, so callers have one case to handle.
        try {
            return getCompNameByID(compID);
        } catch (TQException&) {
            vloRaiseKYT(qerr::noComponent(compID), qerr::at(function));
        }
    });
}

// Gives the upper-case names used in query text, where getComponentName gives -202 and -203 the
// common name "Links". An id not listed, ordinary views included, yields an empty string and no
// error.
TQString PQueryEngineKYT::getSysComponentName(long compID) {
    switch (compID) {
        case -216: return TQString("KYTPARTS");
        case -215: return TQString("REFERENCEDBY");
        case -211: return TQString("ITEMS");
        case -210: return TQString("ITEMVERSIONS");
        case -209: return TQString("..");
        case -208: return TQString("*");
        case -204: return TQString("KYTCHECKEDOUT");
        case -203: return TQString("INBOUNDLINK");
        case -202: return TQString("OUTBOUNDLINK");
        default: return TQString("");
    }
}

long PQueryEngineKYT::getAttrID(const char* name, int isRefAttr, long left, long right) {
    const char* scope = "PQUERYENGINEKYT::GETATTRID(attrName,isRefAttr,l,r)";
    return inMethodFrameKYT(_logger, scope, [&]() -> long {
        _debug(scope, [&] { return quoted("parm name: ", name); });
        _debug(scope, [&] { return formatLong("parm isRefAttr?: %d", isRefAttr); });
        // A reference attribute is identified by its attribute group, not by a plain attribute, so
        // it takes a separate look-up. Only the value 1 selects it.
        if (isRefAttr == 1) return getDereferenceAttrID(name, 0, 0);
        // Reserved names get fixed negative ids, which getSysAttrName later turns into columns:
        // KYTCHKOUTUSER gives -116 and so the column USERID, KYTCHKOUTTS gives -117 and so
        // CREATED.
        static const struct {
            const char* name;
            long id;
        } special[] = {{"LINKTYPE", -110},   {"SOURCEITEMREF", -105}, {"TARGETITEMREF", -106}, {"LINKITEMREF", -107},
                       {"REFERENCER", -72}, {"KYTCHKOUTUSER", -116}, {"KYTCHKOUTTS", -117}};
        for (const auto& s : special)
            if (same(name, s.name)) return s.id;
        const long id = _cat()->getAttrIdByName(name);
        // The catalogue reports an unknown name as -1, which must not leave this method as if it
        // were a system id.
        if (id == -1) vloRaiseKYT(qerr::namedError(7089, name, left, right), qerr::at("PQueryEngineKYT::getAttrID"));
        _debug(scope, [&] { return formatLong("id: %ld", id); });
        return id;
    });
}

// Resolves a name that a query dereferences. The result is either one of four fixed negative ids
// or the id of an attribute group.
long PQueryEngineKYT::getDereferenceAttrID(const char* attrName, long left, long right) {
    const char* scope = "PQUERYENGINEKYT::GETDEREFERENCEATTRID(attrName,l,r)";
    const char* function = "PQueryEngineKYT::getDereferenceAttrID";
    return inMethodFrameKYT(_logger, scope, [&]() -> long {
        _debug(scope, [&] { return quoted("parm name: ", attrName); });
        // This test comes first so that a name that cannot be dereferenced is told apart (5014)
        // from one that could be but has no group in the catalogue (7090).
        if (isDereferenceAttr(attrName) != 1)
            vloRaiseKYT(qerr::namedError(5014, attrName, left, right), qerr::at(function));
        // These four have no attribute group to look up. The ids equal the ones getAttrID gives
        // for the same names, so both ways into the engine agree.
        if (same(attrName, "SOURCEITEMREF")) return -105;
        if (same(attrName, "TARGETITEMREF")) return -106;
        if (same(attrName, "LINKITEMREF")) return -107;
        if (same(attrName, "REFERENCER")) return -72;
        const long id = _cat()->getAttrGroupIdByName(attrName);
        if (id == -1) vloRaiseKYT(qerr::namedError(7090, attrName, left, right), qerr::at(function));
        return id;
    });
}

// The reverse look-up: with isRefAttr set to 1, attrID is read as an attribute group id, otherwise
// as a plain attribute id. The same number may therefore mean different things, and the flag has
// to match the id's origin.
TQString PQueryEngineKYT::getAttrName(long attrID, int isRefAttr) {
    const char* scope = "PQUERYENGINEKYT::GETATTRNAME(attrID,isRefAttr)";
    return inMethodFrameKYT(_logger, scope, [&]() -> TQString {
        _debug(scope, [&] { return formatLong("parm attrID: %ld", attrID); });
        if (isRefAttr == 1) {
            if (isReferenceAttr(attrID) != 1)
                vloRaiseKYT(xqpe::queryError(7091, insertsKYT({TQString(attrID)})),
                            qerr::at("PQueryEngineKYT::getAttrName"));
            return _cat()->getAttrGroupNameById(attrID);
        }
        TQString name = _cat()->getAttrNameByID(attrID);
        _debug(scope, [&] { return quoted("name: ", name); });
        return name;
    });
}

long PQueryEngineKYT::getLinkTypeID(const char* linkTypeName) {
    const char* scope = "PQUERYENGINEKYT::GETLINKTYPEID(linkTypeName)";
    return inMethodFrameKYT(_logger, scope, [&]() -> long {
        _debug(scope, [&] { return quoted("parm linkTypeName: ", linkTypeName); });
        // A name that names no link type gives -1.
        return _cat()->getLinkTypeCode(linkTypeName);
    });
}

long PQueryEngineKYT::getItemTypeID(long compID) {
    const char* scope = "PQUERYENGINEKYT::GETITEMTYPEID(compID)";
    const char* function = "PQueryEngineKYT::getItemTypeID";
    return inMethodFrameKYT(_logger, scope, [&]() -> long {
        _debug(scope, [&] { return formatLong("parm compID: %ld", compID); });
        if (isSysComp(compID)) {
            // These three are not tied to one item type, so they share the marker -214, which
            // getResultItemTypes expands into real ids. Other system components, such as the links
            // (-202, -203), have no item type and raise an error.
            if (compID == -211 || compID == -210 || compID == -208) return -214;
            vloRaiseKYT(qerr::noComponent(compID), qerr::at(function));
        }
        qwalk::View view = _requiredView(compID, function);
        const long id = view->getItemTypeId();
        _debug(scope, [&] { return formatLong("id: %ld", id); });
        return id;
    });
}

// Classification.

int PQueryEngineKYT::isSysRootComp(long compID) {
    // Only items (-211) and item versions (-210) count as roots. System ids in neither group, for
    // example -208 or -213, raise an error instead of answering 0.
    return inMethodFrameKYT(_logger, "PQUERYENGINEKYT::ISSYSROOTCOMP(compID)", [&]() -> int {
        switch (compID) {
            case -211:
            case -210: return 1;
            case -216:
            case -215:
            case -204:
            case -203:
            case -202: return 0;
            default: vloRaiseKYT(qerr::noComponent(compID), qerr::at("PQueryEngineKYT::isSysRootComp"));
        }
    });
}

int PQueryEngineKYT::isRootComp(long componentID) {
    const char* scope = "PQUERYENGINEKYT::ISROOTCOMP(componentID)";
    return inMethodFrameKYT(_logger, scope, [&]() -> int {
        _debug(scope, [&] { return formatLong("parm componentID: %ld", componentID); });
        // System components have no view in the catalogue, so they must be sorted out before
        // _requiredView is asked.
        if (isSysComp(componentID)) return isSysRootComp(componentID);
        qwalk::View view = _requiredView(componentID, "PQueryEngineKYT::isRootComp");
        return view->isRoot() ? 1 : 0;
    });
}

// True for a view whose direct parent is a root: in a chain root, A, B the answer is 1 for A and 0
// for B. There is no branch for system components here, so the id goes straight to _requiredView.
int PQueryEngineKYT::isFirstLevelChildComp(long componentID) {
    const char* scope = "PQUERYENGINEKYT::ISFIRSTLEVELCHILDCOMP(componentID)";
    return inMethodFrameKYT(_logger, scope, [&]() -> int {
        _debug(scope, [&] { return formatLong("parm componentID: %ld", componentID); });
        qwalk::View view = _requiredView(componentID, "PQueryEngineKYT::isFirstLevelChildComp");
        qwalk::View parent;
        // The parent comes with its own mustDelete flag, hence a second holder. A view without a
        // parent gives 0.
        parent.view = _cat()->getParent(view.view, parent.mustDelete);
        return parent && parent->isRoot() ? 1 : 0;
    });
}

// Tells whether an attribute with an id below 1000 is carried by the view comp, outside any
// attribute group numbered 1000 or higher.
int PQueryEngineKYT::isMappedAttr(TQComponentTypeDefKYT* comp, long attrId, int isRefAttr) {
    const char* scope = "PQUERYENGINEKYT::ISMAPPEDATTR(comp,attrId,isRefAttr)";
    return inMethodFrameKYT(_logger, scope, [&]() -> int {
        _debug(scope, [&] { return formatLong("parm comp null?: %d", comp == nullptr ? 1 : 0); });
        // A view that is not there carries nothing.
        if (comp == nullptr) return 0;
        _debug(scope, [&] { return formatLong("    comp's compTypeId: %ld", comp->getComponentTypeId()); });
        _debug(scope, [&] { return formatLong("    comp's compViewId: %ld", comp->getComponentViewId()); });
        _debugValues(scope, {{"parm attrId: %ld", attrId}, {"parm isRefAttr?: %d", isRefAttr}});
        // Reference attributes and ids from 1000 up are never mapped, so the attribute list need
        // not be read for them.
        if (isRefAttr == 1 || attrId >= 1000) return 0;
        // The group has to be tested as well as the member: the same member id inside group 1005,
        // say, is a different column and does not count.
        for (const PQueryCatalogueKYT::Attr& a : _cat()->listAllAttributes(comp))
            if (a.groupId < 1000 && a.memberId == attrId) return 1;
        return 0;
    });
}

// Tables and columns.

TQString PQueryEngineKYT::schemaName() { return TQString(); }

// Builds the table name from a component view id. System components have fixed tables; an ordinary
// view gets a name made from its component type id. Zero, and negative ids without a table such as
// -208, raise an error.
TQString PQueryEngineKYT::createTableName(long viewID) {
    const char* scope = "PQUERYENGINEKYT::CREATETABLENAME(viewID)";
    const char* function = "PQueryEngineKYT::createTableName";
    return inMethodFrameKYT(_logger, scope, [&]() -> TQString {
        _debug(scope, [&] { return formatLong("parm viewID: %ld", viewID); });
        // The dot is added only when a schema name is left after stripping. schemaName gives an
        // empty string here, so the table names come out unqualified.
        TQString prefix = schemaName();
        prefix.strip();
        if (prefix.length() > 0) prefix += ".";
        TQString name;
        if (viewID <= 0) {
            switch (viewID) {
                // The one name taken without the schema prefix; it is used exactly as
                // getFictitiousTableName returns it.
                case -299: name = getFictitiousTableName(); break;
                case -215: name = prefix + "KYTSTRI001001"; break;
                case -213: name = prefix + "KYTSTNLSKEYWORDS"; break;
                case -211: name = prefix + "KYTSTITEMS001001"; break;
                case -210: name = prefix + "KYTSVALLITEM001001"; break;
                case -204: name = prefix + "KYTSTCHECKEDOUT"; break;
                // Both link directions read the same table, so the table name alone does not tell
                // inbound from outbound.
                case -203:
                case -202: name = prefix + "KYTSTLINKS001001"; break;
                default: vloRaiseKYT(qerr::noComponent(viewID), qerr::at(function));
            }
        } else {
            qwalk::View view = _requiredView(viewID, function);
            // The number is the component type id, not the view id, so two views of one type share
            // a table. Type 1042 gives KYTUT01042001.
            name = prefix + "KYTUT" + fiveDigits(view->getComponentTypeId()) + "001";
        }
        _debug(scope, [&] { return quoted("table name: ", name); });
        return name;
    });
}

// Works for reserved names too: INBOUNDLINK resolves to -203 and gives KYTSTLINKS001001. The name
// does not come from a position in a query, so errors carry the range 0, 0.
TQString PQueryEngineKYT::getTableName(const char* compName) {
    const char* scope = "PQUERYENGINEKYT::GETTABLENAME(compName)";
    return inMethodFrameKYT(_logger, scope, [&]() -> TQString {
        _debug(scope, [&] { return quoted("parm compName: ", compName); });
        return createTableName(getComponentID(compName, 0, 0));
    });
}

TQString PQueryEngineKYT::createColumnName(long attrID) {
    const char* scope = "PQUERYENGINEKYT::CREATECOLUMNNAME(attrID)";
    return inMethodFrameKYT(_logger, scope, [&]() -> TQString {
        _debug(scope, [&] { return formatLong("parm attrID: %ld", attrID); });
        // Ids from 1000 up pack a group into the bits above the low 16 and a member into the low
        // 16. 65602538 is 1001 * 65536 + 1002 and gives ATTR0100101002; 1005 has group 0 and gives
        // ATTR0000001005.
        if (attrID >= 1000) return TQString("ATTR") + fiveDigits(attrID >> 16) + fiveDigits(attrID & 0xFFFF);
        return getAttrName(attrID, 0);
    });
}

// Here group and member arrive separately. Group 0 means no group, and a group from 1000 up puts
// its number into the column name.
TQString PQueryEngineKYT::createColumnName(long groupID, long attrID) {
    const char* scope = "PQUERYENGINEKYT::CREATECOLUMNNAME(groupID,attrID)";
    return inMethodFrameKYT(_logger, scope, [&]() -> TQString {
        _debugValues(scope, {{"parm groupID: %ld", groupID}, {"parm attrID: %ld", attrID}});
        TQString name;
        if (groupID == 0) {
            // System attributes have to be caught first: createColumnName(attrID) would pass their
            // negative ids to the catalogue instead of the fixed name table.
            name = isSysAttr(attrID) ? getSysAttrName(attrID) : createColumnName(attrID);
        } else if (groupID >= 1000) {
            long memberID = attrID;
            // Inside a group the column name needs a catalogue attribute number, not a negative
            // system id. The way there is by name: -104 becomes ITEMID, and the catalogue is asked
            // for the id of ITEMID.
            if (isSysAttr(attrID)) {
                const long systemID = attrID;
                try {
                    memberID = _cat()->getAttrIdByName(getSysAttrName(systemID));
                } catch (TQException&) {
                    // A catalogue that throws and one that answers -1 are treated alike, so both
                    // end in error 7098 below.
                    memberID = -1;
                }
                // A system column with no catalogue attribute of its name has
                // no column in the group.
                if (memberID == -1)
                    vloRaiseKYT(xqpe::queryError(7098, insertsKYT({TQString(systemID)})),
                                qerr::at("PQueryEngineKYT::createColumnName"));
            }
            // Same pattern as the packed form above: group 1001 with member 1002 gives
            // ATTR0100101002, so both overloads name the same column alike.
            name = TQString("ATTR") + fiveDigits(groupID) + fiveDigits(memberID);
        } else if (isSysAttr(attrID)) {
            name = getSysAttrName(attrID);
        } else if (attrID < 1000) {
            name = getAttrName(attrID, 0);
        }
        _debug(scope, [&] { return quoted("col name: ", name); });
        return name;
    });
}

TQString PQueryEngineKYT::getSysAttrName(long attributeID) {
    const char* scope = "PQUERYENGINEKYT::GETSYSATTRNAME(attributeID)";
    return inMethodFrameKYT(_logger, scope, [&]() -> TQString {
        _debug(scope, [&] { return formatLong("parm attributeID: %ld", attributeID); });
        // Indexed by id + 117, so position matters: removing an entry would shift every name after
        // it. Ids without a column keep their place as nullptr. For example, -72 is slot 45,
        // REFERENCER.
        static const char* const names[] = {
            /* -117 */ "CREATED", "USERID", "ITEMTYPEID", "COMPONENTTYPEID", "LANGUAGECODE", "KEYWORDCLASS",
            /* -111 */ "KEYWORDCODE", "KEYWORDNAME", "LINKTYPE", "VERSIONID", "LINKITEMID", "TARGETITEMID",
            /* -105 */ "SOURCEITEMID", "ITEMID", "PARENTCOMPID", "COMPONENTID", nullptr, nullptr,
            /* -99 */ nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
            /* -89 */ nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
            /* -79 */ nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "REFERENCER", nullptr, nullptr,
            /* -69 */ nullptr, nullptr, nullptr, "RRIID", "RTARGETITEMTYPEID", "RTARGETCOMPTYPEID",
            /* -63 */ "RTARGETVERSIONID", "RTARGETCOMPID", "RTARGETITEMID", nullptr, nullptr, "TARGETITEMTYPEID",
            /* -57 */ "TARGETCOMPTYPEID", "TARGETVERSIONID", "TARGETCOMPID", "SOURCEITEMTYPEID", "SOURCECOMPTYPEID",
            /* -52 */ "SOURCEVERSIONID", "SOURCECOMPID"};
        static_assert(sizeof names / sizeof names[0] == 67, "one slot per id from -117 to -51");
        // The range is tested before the array is read. An id outside it and an id on an empty
        // slot, such as -100, both end as nullptr and raise the same error.
        const char* name = attributeID >= -117 && attributeID <= -51 ? names[attributeID + 117] : nullptr;
        if (name == nullptr) vloRaiseKYT(xqpe::reasonedError(5002, 8), qerr::at("PQueryEngineKYT::getSysAttrName"));
        _debug(scope, [&] { return quoted("name: ", name); });
        return TQString(name);
    });
}
