#pragma once
// The element stream of one item in a create, update, prepare or move
// request: the item header with the component tree, the resource part of a
// resource item and, for an update, the version tail.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "PBuildCompStructKYT.h"
#include "PFirstUseLogKYT.h"
#include "vloexport.h"

class PBuildCompStructKYT;
class PLogManagerKYT;
class PSpParmKYT;
class TQDDO;
class TQItemTypeViewDefKYT;
class tqDatastore;

class VLO_EXPORT PBuildCreateUpdateStructKYT {
public:
    PBuildCreateUpdateStructKYT();
    ~PBuildCreateUpdateStructKYT();

    void store(PSpParmKYT* pSpParms, TQDDO* pDdo, long lOptions, bool bIsResource, long lType, short sAction);
    // The update form: the header with action 2, then the new version and
    // the version flag.
    void store(PSpParmKYT* pSpParms, TQDDO* pDdo, long lVersionCtr, long lOptions, bool bIsResource,
               short sNewVersion, short sVersionFlag, long lType);
    void storeCreateBaseStruct(PSpParmKYT* pSpParms, TQDDO* pDdo, long lType, long lOptions, bool bIsResource,
                               short sAction);
    // The view of `pDdo` that the caller holds while this builder writes the
    // request: that item's header is written from it rather than from a
    // second look-up of the same view.
    void lendView(TQDDO* pDdo, TQItemTypeViewDefKYT* view) {
        _lentFor = pDdo;
        _lentView = view;
    }
    // A further call of the same request begins: its items come in the
    // order the first call wrote them, and their header values read from
    // the data objects (semantic type, ACL code) are taken as that call
    // read them. Nothing runs between the calls that could change them.
    // A builder told of no such calls keeps no values.
    void nextCall() {
        _headerNext = 0;
        _keepsHeaders = true;
    }
    // The view of `pDdo` that this builder read from the definition cache
    // while writing its header, where the cache keeps it; else null.
    TQItemTypeViewDefKYT* viewReadFor(const TQDDO* pDdo) const {
        if (pDdo != nullptr && !_viewSlots.empty()) {
            const std::size_t mask = _viewSlots.size() - 1;
            for (std::size_t at = _slotOf(pDdo) & mask;; at = (at + 1) & mask) {
                if (_viewSlots[at].ddo == pDdo) return _viewSlots[at].view;
                if (_viewSlots[at].ddo == nullptr) return nullptr;
            }
        }
        for (std::size_t i = 0; i < _firstCount; ++i)
            if (_firstViews[i].ddo == pDdo) return _firstViews[i].view;
        for (const ViewRead& read : _viewsRead)
            if (read.ddo == pDdo) return read.view;
        return nullptr;
    }
    // Whether the last request written for `pDdo` found every child
    // collection of it empty (PBuildCompStructKYT::foundChildless).
    bool foundChildless(const TQDDO* pDdo) const;
    // The text-search reference of a content object.
    static void _createNUVRefStruct(PSpParmKYT* pSpParms, TQDDO* pDdo);

    // The version element 107 of the header for a request type (0 goes out
    // as -1); types 4 and 8 keep the pid's version for the update to come.
    static short headerVersion(TQDDO* pDdo, long lType, bool bIsResource);

private:
    PBuildCreateUpdateStructKYT(const PBuildCreateUpdateStructKYT&) = delete;
    PBuildCreateUpdateStructKYT& operator=(const PBuildCreateUpdateStructKYT&) = delete;

    void _storeResourcePart(PSpParmKYT* pSpParms, TQDDO* pDdo, long lType);
    void _remakeLogger(TQDDO* pDdo);
    void _noteViewRead(const TQDDO* pDdo, TQItemTypeViewDefKYT* view);
    void _slotView(const TQDDO* pDdo, TQItemTypeViewDefKYT* view);
    static std::size_t _slotOf(const TQDDO* pDdo) {
        return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(pDdo) >> 4) * 0x9E3779B97F4A7C15ULL >> 32);
    }

    PFirstUseLogKYT _logger{"PBuildCreateUpdateStructKYT"};
    // The datastore the log was last made for, once one was.
    const tqDatastore* _loggedFor = nullptr;
    bool _logged = false;
    // Whether the server of the datastore `_levelOf` knows the destroy
    // option.
    const tqDatastore* _levelOf = nullptr;
    bool _destroyKnown = false;
    // The component builder, kept for the items of the datastore
    // `_componentsFor`; in place, as one is made for every document.
    std::optional<PBuildCompStructKYT> _components;
    const tqDatastore* _componentsFor = nullptr;
    const TQDDO* _lentFor = nullptr;
    TQItemTypeViewDefKYT* _lentView = nullptr;
    // The views the cache lent for the items written, for the reply's read.
    struct ViewRead {
        const TQDDO* ddo;
        TQItemTypeViewDefKYT* view;
    };
    // The first few in place (a document's parts are mostly one or two),
    // the rest, once they are more, all in the list.
    static constexpr std::size_t kFirstViews = 4;
    ViewRead _firstViews[kFirstViews] = {};
    std::size_t _firstCount = 0;
    std::vector<ViewRead> _viewsRead;
    // The same by document once a request holds many items, so that each
    // item's look-up does not walk all those before it: an open table, a
    // power of two long and at most half full, with no room made for each
    // entry.
    std::vector<ViewRead> _viewSlots;
    // The header values the first call read, in the order of its items.
    struct HeaderRead {
        const TQDDO* ddo;
        long semanticType;
        long aclCode;
    };
    static constexpr std::size_t kFirstHeaders = 4;
    HeaderRead _firstHeaders[kFirstHeaders] = {};
    std::vector<HeaderRead> _moreHeaders;
    std::size_t _headerCount = 0;
    std::size_t _headerNext = 0;
    bool _keepsHeaders = false;
    HeaderRead& _headerAt(std::size_t i) { return i < kFirstHeaders ? _firstHeaders[i] : _moreHeaders[i - kFirstHeaders]; }
};
