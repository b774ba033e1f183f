#pragma once
// The stored-procedure side of the federated connector's routing
// definitions (work lists, workflow actions, action lists, diagrams with
// their prompts and check-out state) and of the keyword lookups that turn
// their names into ids. Calls the library-server procedures directly over
// SQL/CLI on the catalogue connection of one federated datastore; every
// definition object and the management facade own one. One object holds at
// most one statement and serves one thread at a time.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "PThrow.h"
#include "PWFRethrow.h"
#include "TQAny.h"
#include "TQSequentialCollection.h"
#include "TQString.h"
#include "vloexport.h"

struct PCliFailureFed;
class PConnectHandleFed;
class PSpParmFed;
class TQHandle;
class TQWorkFlowActionFed;
class TQWorkFlowActionListFed;
class TQWorkFlowDiagramFed;
class TQWorkListAdminFed;
class tqCollection;
class tqDatastore;

// Deletes each element of `all` with `destroy`, then `all`.
void vloWFDeleteEach(tqCollection* all, const std::function<void(void*)>& destroy);

class VLO_EXPORT PWFMgmtImpFed {
public:
    // Keyword classes of the routing definitions.
    enum KeywordClass : short { ACL_CLASS = 13, DIAGRAM_CLASS = 21, WORKLIST_CLASS = 23, ACTION_CLASS = 24,
                                ACTION_LIST_CLASS = 25 };
    // How a listing's rows become its result.
    enum Request : short { ALL = 1, BY_NAME = 2, BY_ID = 3, NAMES = 4, CHECKED_OUT_USER = 6, KEYWORD_ID = 7 };

    // A null datastore raises TQException 458, one not connected 310.
    explicit PWFMgmtImpFed(tqDatastore* datastore);
    // The same for a definition object made for `datastore`, raised at
    // `site` (the definition's constructor).
    PWFMgmtImpFed(tqDatastore* datastore, const PThrowSite& site);
    // The procedure object `held` of a definition, made on first use. No
    // datastore raises TQException 458; a definition without a name
    // (`name` empty, where `noName` is not 0) raises `noName`, the
    // federated catalogue's text; both at `site`, the definition method's.
    static PWFMgmtImpFed* of(PWFMgmtImpFed*& held, tqDatastore* datastore, const TQString& name,
                             unsigned long noName, const PThrowSite& site);
    // A definition method's `work` on that procedure object, what the work
    // raises thrown again with `site` added.
    template <class Work>
    static decltype(auto) call(PWFMgmtImpFed*& held, tqDatastore* datastore, const TQString& name,
                               unsigned long noName, const PThrowSite& site, Work&& work) {
        PWFMgmtImpFed& impl = *of(held, datastore, name, noName, site);
        return vloCallRethrowing(site, [&] { return work(impl); });
    }
    // Never asks the client: a statement still held went with its
    // connection, which may be gone already.
    virtual ~PWFMgmtImpFed();

    void allocateStmtHandler();
    void closeStmtHandler();
    void freeStmtHandler();
    // The text of the first SQL/CLI diagnostic; keeps its SQL code and
    // SQLSTATE as the object's last ones.
    TQString getCLIErrorText(void* henv, void* hdbc, void* hstmt, const char* function, const char* detail);

    TQAny listNLSKeyword(short keywordClass, short request, long id, const char* name);
    // -1 when the class holds no keyword of that name.
    long getNLSKeywordId(short keywordClass, const char* name);
    // "2004-01-31 12:30:45.000000" -> "2004-01-31-12.30.45.000000".
    static TQString convertTimestamp(const char* text);
    TQString* getWorkListNames(const char* name, long& count);

    // Work lists.
    long defineWorkList(TQWorkListAdminFed* workList, short action, long id);
    long addWorkList(TQWorkListAdminFed* workList);
    long updateWorkList(TQWorkListAdminFed* workList);
    void delWorkList(const char* name);
    void delWorkList(TQWorkListAdminFed* workList);
    TQAny listOrRetrieveWorkLists(const char* name, short request, long id);
    tqCollection* listWorkLists();
    TQString* listWorkListNames(long& count);
    TQWorkListAdminFed* retrieveWorkList(const char* name);
    TQWorkListAdminFed* retrieveWorkList(long id);

    // Workflow actions.
    long defineWorkFlowAction(TQWorkFlowActionFed* action, short defineAction, long id);
    long addWorkFlowAction(TQWorkFlowActionFed* action);
    void updateWorkFlowAction(TQWorkFlowActionFed* action);
    void delWorkFlowAction(const char* name);
    void delWorkFlowAction(TQWorkFlowActionFed* action);
    TQAny listOrRetrieveWorkFlowActions(const char* name, short request, long id);
    tqCollection* listWorkFlowActions();
    TQString* listWorkFlowActionNames(long& count);
    TQWorkFlowActionFed* retrieveWorkFlowAction(const char* name);
    TQWorkFlowActionFed* retrieveWorkFlowAction(long id);

    // Workflow action lists. Add, update and delete end their unit of work
    // on the catalogue; an update's delete and new definition are one unit.
    long defineWorkFlowActionList(TQWorkFlowActionListFed* list, short action, long id);
    long addWorkFlowActionList(TQWorkFlowActionListFed* list);
    long updateWorkFlowActionList(TQWorkFlowActionListFed* list);
    void delWorkFlowActionList(TQWorkFlowActionListFed* list);
    void delWorkFlowActionList(const char* name);
    void listOrRetrieveWorkFlowActionLists(TQAny& result, const char* name, short request, long id);
    TQString* listWorkFlowActionListNames(long& count);
    tqCollection* listWorkFlowActionLists();
    TQWorkFlowActionListFed* retrieveWorkFlowActionList(const char* name);
    TQWorkFlowActionListFed* retrieveWorkFlowActionList(long id);
    tqCollection* listActionInList(const char* name);
    tqCollection* listActionInList(long id);

    // Workflow diagrams. Add and update send the diagram and its prompt
    // variables in one unit of work; a refused check-out raises 2523, a
    // refused unlock 2533.
    long defineWorkFlowDiagram(TQWorkFlowDiagramFed* diagram, short action, long id);
    void defineWorkFlowDiagramPrompt(TQWorkFlowDiagramFed* diagram, short action, long id);
    long addWorkFlowDiagram(TQWorkFlowDiagramFed* diagram);
    void updateWorkFlowDiagram(TQWorkFlowDiagramFed* diagram);
    void delWorkFlowDiagram(const char* name);
    void delWorkFlowDiagram(TQWorkFlowDiagramFed* diagram);
    void checkinWorkFlowDiagram(TQWorkFlowDiagramFed* diagram);
    TQWorkFlowDiagramFed* checkoutWorkFlowDiagram(const char* name);
    void checkoutDiagram(const char* name);
    void unlockCheckedout(const char* name);
    TQString getCheckedOutUserid(const char* name);
    TQWorkFlowDiagramFed* retrieveWorkFlowDiagram(const char* name);
    TQWorkFlowDiagramFed* retrieveWorkFlowDiagram(long id);
    tqCollection* listWorkFlowDiagrams();
    TQString* listWorkFlowDiagramNames(long& count);
    TQAny listOrRetrieveWorkFlowDiagrams(const char* name, short request, long id);

    // Whether a row's name, stripped in place, is `name` (null for none).
    static bool strippedIs(TQString& rowName, const char* name);
    // A listing's answer: the collection `all` where it listed all, else `one`.
    static TQAny listed(tqCollection* all, void* one);
    // The one definition a listing found; none raises TQNotExistException
    // `message` (the catalogue's text, with `detail` where given) at `site`.
    static void* existing(const TQAny& listed, unsigned long message, const char* detail, const PThrowSite& site);

    tqDatastore* federatedDatastore() const { return _datastore; }
    tqDatastore* catalogueDatastore() const { return _catalogue(); }
    int commitPending() const { return _commitPending; }
    void setCommitPending(int pending) { _commitPending = pending; }

    // The longest texts the procedures take.
    static constexpr long NAME_SIZE = 32;
    static constexpr long DESCRIPTION_SIZE = 254;
    static constexpr long USER_EXIT_SIZE = 200;
    static constexpr long URL_SIZE = 1024;
    static constexpr long ICON_SIZE = 4096;
    static constexpr long DIAGRAM_TEXT_SIZE = 491520;

protected:
    // A text parameter of fixed width, null-terminated.
    struct Text {
        std::vector<char> bytes;
        explicit Text(long size) : bytes(static_cast<size_t>(size) + 1, '\0') {}
        void set(const TQString& value);
        char* data() { return bytes.data(); }
    };
    // A statement of a call's own, beside the object's one, released
    // whatever the outcome.
    struct OwnStatement {
        void* handle = nullptr;
        OwnStatement() = default;
        OwnStatement(const OwnStatement&) = delete;
        OwnStatement& operator=(const OwnStatement&) = delete;
        ~OwnStatement();
    };
    // Allocates `statement`; a refusal raises 394 thrown at `file`.
    void allocateOwn(OwnStatement& statement, const PThrowSite& site);
    // The common call sequence, in its steps.
    void* beginCall();                                       // statement: reuse or allocate
    void checkBind(long result, const char* method);         // parameter and column binds
    void execute(void* hstmt, const char* callText, const char* procedure, const char* method);
    // One row: true for a row, false at no more data; a failing fetch raises 394.
    bool fetch(void* hstmt, const char* method);
    TQString outcomeState(PSpParmFed& parm, long executeResult);
    // Ends a define: commit on 0, else rollback and raise `message`.
    void endDefine(long returnCode, const TQString& state, unsigned long message, const TQString& insert,
                   const char* method);
    // A listing's call up to its rows: a statement, the id (INTEGER) and the
    // connection's language code (CHAR(3)) as parameters 10 and 11 - the
    // language first where `languageFirst` - and `message` raised for a
    // return code other than 0. The id buffer is the caller's, the language
    // the object's; both stay bound while the caller reads.
    void* beginListing(const char* callText, const char* procedure, unsigned long message, int32_t* id,
                       bool languageFirst, const char* method);
    // The id a definition is changed under: `own` when it has one, else the
    // one its `name` is kept under in `keywordClass`; none raises
    // TQException `message` (with `detail` where given) at `site`.
    long knownId(long own, short keywordClass, const char* name, unsigned long message, const char* detail,
                 const PThrowSite& site);
    // One procedure parameter: direction, C and SQL types, column size,
    // buffer and (where the length is not the buffer's) indicator.
    struct Param {
        short direction, cType, sqlType;
        long size;
        void* buffer;
        long* indicator = nullptr;
    };
    // Binds `params` as parameters `first`, first + 1, ...; a bind that
    // fails raises 394.
    void bindParams(void* hstmt, int first, std::initializer_list<Param> params, const char* method);
    // A request other than ALL to NAMES lists nothing: the listing's
    // statement is freed and false answered.
    bool listable(short request);
    // Keeps a listed row: in `all` for a whole listing, else as the one
    // answer, a later row in place of an earlier one. True when the row of
    // the name asked for is found and the listing may stop.
    template <class List, class T>
    static bool keepListed(List* all, T*& one, T* row, short request) {
        if (all != nullptr) {
            all->addElement(TQAny(static_cast<void*>(row)));
            return false;
        }
        delete one;
        one = row;
        return request == BY_NAME;
    }
    // The rows of a listing's statement as definitions of class T: `clear`
    // empties the row buffers before each fetch; a search by name passes by
    // the rows whose `rowName` is not `name` (stripped, see strippedIs);
    // `make` builds the definition of a fetched row from its name (stripped
    // where a search by name compared it), and each is kept as keepListed
    // keeps it. A failure deletes what was built. The listing's answer, as
    // `listed` gives it.
    template <class T, class Clear, class Make>
    TQAny listRows(void* hstmt, short request, const char* name, const char* rowName, const char* method,
                   Clear clear, Make make) {
        TQSequentialCollection* all = (request == ALL || request == NAMES) ? new TQSequentialCollection() : nullptr;
        T* one = nullptr;
        try {
            for (;;) {
                clear();
                if (!fetch(hstmt, method)) break;
                TQString listedName(rowName);
                if (request == BY_NAME && !strippedIs(listedName, name)) continue;
                if (keepListed(all, one, make(listedName), request)) break;
            }
        } catch (...) {
            delete one;
            if (all != nullptr) vloWFDeleteEach(all, [](void* definition) { delete static_cast<T*>(definition); });
            throw;
        }
        return listed(all, one);
    }
    // The names of the definitions (of class T) a listing holds, in a new
    // array of `count` that the caller frees with delete[]; the listing and
    // its definitions are deleted. A missing or empty listing gives null
    // and leaves `count` as it was.
    template <class T>
    static TQString* namesOf(tqCollection* all, long& count) {
        TQString* names = _namesArray(all, count);
        long i = 0;
        if (all != nullptr)
            vloWFDeleteEach(all, [names, &i](void* definition) {
                names[i++] = static_cast<T*>(definition)->getName();
                delete static_cast<T*>(definition);
            });
        return names;
    }
    // The array namesOf fills: null for a missing or empty listing.
    static TQString* _namesArray(tqCollection* all, long& count);
    // Texts longer than the procedure takes are refused with 303 naming the
    // field, never cut.
    static void checkLength(const TQString& text, long size, const char* field, const char* method);
    // The connection's language code (CHAR(3)) in the object's own buffer,
    // which stays bound for the length of one call.
    char* language();
    // The four result sets of an action listing, from the statement's
    // current one on: actions, audit comments, prompts, shortcuts.
    TQAny readActionSets(void* hstmt, short request, const char* name, const char* method);
    // The parameter block's two parts as parameters `number` (CLOB) and
    // number + 1 (BLOB); a bind that fails raises 394 rather than let the
    // call run with a part unbound. Their indicators are the object's.
    void bindBlock(PSpParmFed& parm, void* hstmt, int number, const char* method);

private:
    PWFMgmtImpFed(const PWFMgmtImpFed&) = delete;
    PWFMgmtImpFed& operator=(const PWFMgmtImpFed&) = delete;
    // What the session owns, taken from the datastore at each use: the
    // catalogue connection and the connect handle of the session handle.
    tqDatastore* _catalogue() const;
    PConnectHandleFed* _connectHandle() const;

    // The client's diagnostic of `hstmt` (getCLIErrorText), its code and
    // state kept as the last.
    PCliFailureFed _cliFailure(void* hstmt, const char* function, const char* detail);
    void* _stmt() const;

    // Opened first in every call that allocates the statement: when the call
    // leaves by an exception, the statement it left open is freed then, while
    // its connection is certainly there. Kept to a later call or to the
    // destructor it could outlive the connection, whose disconnect frees it.
    class CallScope {
    public:
        explicit CallScope(PWFMgmtImpFed& owner);
        ~CallScope();
        CallScope(const CallScope&) = delete;
        CallScope& operator=(const CallScope&) = delete;

    private:
        PWFMgmtImpFed& _owner;
        int _exceptions;
    };
    // Frees the statement without raising (a failure is already on its way).
    void _dropStatement() noexcept;
    // The steps of defineWorkFlowDiagram and listOrRetrieveWorkFlowDiagrams.
    struct DiagramFields;
    void _readDiagramFields(TQWorkFlowDiagramFed* diagram, DiagramFields& fields, const char* method);
    void _readDiagramPrompts(void* hstmt, TQWorkFlowDiagramFed* one, tqCollection* all, const char* method);
    // The steps of defineWorkFlowAction and readActionSets.
    void _readActionTexts(void* hstmt, short request, tqCollection* all, TQWorkFlowActionFed* one,
                          const char* method);

    tqDatastore* _datastore = nullptr;
    int _statementOpen = 0;
    TQString _lastSQLState;
    long _lastSQLCode = 0;
    TQHandle* _statement = nullptr;
    int _commitPending = 0;
    char _language[4] = {};
    long _blockIndicators[2] = {};
};
