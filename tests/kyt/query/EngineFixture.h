#pragma once
// A query engine over the scripted catalogue, once with the catalogue's own
// views and once with copies, and readers that turn the engine's id
// vectors and path lists into plain values (freeing them).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PQueryEngineKYT.h"
#include "PQueryUtilKYT.h"
#include "PVector.h"
#include "QueryCatalogue.h"
#include "TQQueryException.h"

namespace enginetest {

struct QueryError {
    long id = 0;
    long reason = 0;
    long left = 0;
    long right = 0;
    std::string text;
};

template <class F>
QueryError queryErrorOf(F&& call) {
    try {
        call();
    } catch (TQQueryException& e) {
        return {static_cast<long>(e.errorId()), e.reason(), e.leftPosition(), e.rightPosition(), e.text(0)};
    }
    return {};
}

using Ids = std::vector<long>;
using Paths = std::vector<Ids>;

inline Ids idsOf(PVector* v) {
    Ids out;
    for (unsigned long i = 0; i < v->size(); ++i) out.push_back(*static_cast<long*>((*v)[i]));
    PQueryUtilKYT::PVectorDeleteElements(v);
    delete v;
    return out;
}

inline Paths pathsOf(PVector* v) {
    Paths out;
    for (unsigned long i = 0; i < v->size(); ++i) {
        auto* path = static_cast<PVector*>((*v)[i]);
        Ids ids;
        for (unsigned long j = 0; j < path->size(); ++j) ids.push_back(*static_cast<long*>((*path)[j]));
        out.push_back(ids);
    }
    PQueryUtilKYT::PVectorOfPVectorsDeleteElements(v);
    delete v;
    return out;
}

inline std::string str(const TQString& t) { return std::string(static_cast<const char*>(t)); }

// The parameter: whether the catalogue hands out copies.
class EngineTest : public ::testing::TestWithParam<bool> {
protected:
    querycat::QueryCatalogue cat;
    KYTDBType kind{0};
    std::unique_ptr<PQueryEngineKYT> qe;

    void SetUp() override {
        querycat::QueryCatalogue::standard(cat);
        cat.copies = GetParam();
        qe = std::make_unique<PQueryEngineKYT>(nullptr, &kind, &cat);
    }
    // A view of the catalogue for the operations that take one; freed with
    // the test when it is a copy.
    TQComponentTypeDefKYT* view(long id) {
        int mustDelete = 0;
        TQComponentTypeDefKYT* v = cat.getView(id, mustDelete);
        if (mustDelete) _owned.emplace_back(v);
        return v;
    }

private:
    std::vector<std::unique_ptr<TQComponentTypeDefKYT>> _owned;
};

inline std::string heldOrCopies(const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "Copies" : "Held";
}

}  // namespace enginetest

#define VLO_ENGINE_SUITE(Suite)                                                             \
    INSTANTIATE_TEST_SUITE_P(Catalogue, Suite, ::testing::Values(false, true), enginetest::heldOrCopies)
