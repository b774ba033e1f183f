// Auto-link rules: an item of the source item type is linked, by the link
// type, to the item of the target item type whose attribute holds the same
// value. The rules belong to the target item type and are kept as rows of
// its catalogue (LS_ITSET set 7), which KYTGETITEMTYPE answers with
// retrieve option 256. KYTDEFINEAUTOFLDR adds (1), replaces (2) or
// deletes (3) the rules of one source item type.
#include <array>

#include "ItemTypes.h"

namespace libserver {

namespace {

constexpr int kRuleSet = 7;
constexpr long kClassLinkType = 4;
// The elements of one rule, in the order they are sent.
constexpr std::array<int16_t, 8> kRuleElements = {55, 37, 55, 37, 109, 16, 36, 110};

struct Rule {
    long sourceType = 0, sourceComp = 0, targetType = 0, targetComp = 0, linkType = 0, attr = 0, group = 0, sequence = 0;
};

bool exists(Call& call, const std::string& where, const std::vector<Value>& args) {
    return !query(call, "SELECT 1 FROM LS_ITSET WHERE " + where + " LIMIT 1", args).empty();
}

bool sentRules(Call& call, std::vector<Rule>& rules) {
    const std::vector<Element> elements = requestElements(call, 12);
    if (elements.size() % kRuleElements.size() != 0 ||
        static_cast<long>(elements.size() / kRuleElements.size()) != static_cast<long>(call.param(11).integer())) {
        answerCodes(call, kBadRequest);
        return false;
    }
    for (size_t i = 0; i < elements.size(); i += kRuleElements.size()) {
        long v[8];
        for (size_t k = 0; k < kRuleElements.size(); ++k) {
            const Element& e = elements[i + k];
            if (e.id != kRuleElements[k]) {
                answerCodes(call, kBadRequest);
                return false;
            }
            v[k] = e.type % 500 == 2 ? e.asShort() : e.asLong();
        }
        rules.push_back(Rule{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]});
    }
    return !rules.empty() || (answerCodes(call, kBadRequest), false);
}

// What the server checks of a rule it keeps: both item types with the
// component types named, a link type it knows, and the attribute in both
// component types.
long judged(Call& call, const Rule& r) {
    for (auto [type, comp] : {std::pair{r.sourceType, r.sourceComp}, std::pair{r.targetType, r.targetComp}})
        if (!exists(call, "SETNO = 1 AND OWNER = ? AND C3 = ?", {num(type), num(comp)})) return kNotFound;
    if (query(call, "SELECT 1 FROM NLSKEYWORD WHERE KWCLASS = ? AND CODE = ?", {num(kClassLinkType), num(r.linkType)})
            .empty())
        return kNotFound;
    for (long comp : {r.sourceComp, r.targetComp})
        if (!exists(call, "SETNO = 2 AND C2 = ? AND C3 = ?", {num(comp), num(r.attr)})) return kBadRequest;
    return kOk;
}

void defineAutoLinks(Call& call) {
    if (!allowed(call, kPrivAdmin)) return;
    ensureItemTypeCatalog(call);
    const long action = static_cast<long>(call.param(10).integer());
    if (action < 1 || action > 3) {
        answerCodes(call, kBadRequest);
        return;
    }
    std::vector<Rule> rules;
    if (!sentRules(call, rules)) return;
    const std::string ofPair = "SETNO = 7 AND OWNER = ? AND C1 = ?";
    if (action == 3) {
        // One rule names the source item type whose rules go.
        for (const Rule& r : rules) {
            if (!exists(call, ofPair, {num(r.targetType), num(r.sourceType)})) {
                answerCodes(call, kNotFound);
                return;
            }
            query(call, "DELETE FROM LS_ITSET WHERE " + ofPair, {num(r.targetType), num(r.sourceType)});
        }
        answerCodes(call, kOk);
        return;
    }
    for (const Rule& r : rules) {
        if (const long rc = judged(call, r); rc != kOk) {
            answerCodes(call, rc);
            return;
        }
    }
    if (action == 2)
        for (const Rule& r : rules)
            query(call, "DELETE FROM LS_ITSET WHERE " + ofPair, {num(r.targetType), num(r.sourceType)});
    for (const Rule& r : rules) {
        if (exists(call, ofPair + " AND C2 = ? AND C4 = ? AND C6 = ?",
                   {num(r.targetType), num(r.sourceType), num(r.sourceComp), num(r.targetComp), num(r.attr)})) {
            answerCodes(call, kAlreadyExists);
            return;
        }
        query(call,
              "INSERT INTO LS_ITSET(SETNO, OWNER, C1, C2, C3, C4, C5, C6, C7, C8) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
              {num(kRuleSet), num(r.targetType), num(r.sourceType), num(r.sourceComp), num(r.targetType),
               num(r.targetComp), num(r.linkType), num(r.attr), num(r.group > 0 ? r.group : 0), num(r.sequence)});
    }
    answerCodes(call, kOk);
}

}  // namespace

void addAutoLinks() { serveWrite("KYTDEFINEAUTOFLDR", defineAutoLinks); }

}  // namespace libserver
