#include "TQRouteListEntryKYT.h"

#include "PRoutingCheckKYT.h"
#include "TQWorkNodeKYT.h"

struct PRouteListEntryExtKYT {
    short precedence = 0;
    TQString ruleExternal{""};
    TQString ruleInternal{""};
};

namespace {

PThrowSite site(const char* method, unsigned long line) { return PThrowSite{method, line}; }

}  // namespace

TQRouteListEntryKYT::TQRouteListEntryKYT()
    : _fromNode(nullptr), _toNode(nullptr), _selection(""), _ext(new PRouteListEntryExtKYT()) {}

TQRouteListEntryKYT::~TQRouteListEntryKYT() {
    delete _fromNode;
    delete _toNode;
    delete _ext;
}

TQString TQRouteListEntryKYT::getFrom() { return _fromNode != nullptr ? _fromNode->getName() : TQString(""); }
TQString TQRouteListEntryKYT::getTo() { return _toNode != nullptr ? _toNode->getName() : TQString(""); }

TQWorkNodeKYT* TQRouteListEntryKYT::getFromNode() {
    if (_fromNode == nullptr) _fromNode = new TQWorkNodeKYT();
    return _fromNode;
}

TQWorkNodeKYT* TQRouteListEntryKYT::getToNode() {
    if (_toNode == nullptr) _toNode = new TQWorkNodeKYT();
    return _toNode;
}

TQString TQRouteListEntryKYT::getSelection() { return _selection; }
TQString TQRouteListEntryKYT::getDecisionRuleExternal() { return _ext->ruleExternal; }
TQString TQRouteListEntryKYT::getDecisionRuleInternal() { return _ext->ruleInternal; }
int TQRouteListEntryKYT::getPrecedence() { return _ext->precedence; }

void TQRouteListEntryKYT::setFrom(const char* name) {
    routing::checkText(name, "FROM_WORKNODE_NAME", 1, 32, false, site("TQRouteListEntryKYT::setFrom", __LINE__));
    getFromNode()->setName(name);
}

void TQRouteListEntryKYT::setTo(const char* name) {
    routing::checkText(name, "TO_WORKNODE_NAME", 1, 32, false, site("TQRouteListEntryKYT::setTo", __LINE__));
    getToNode()->setName(name);
}

void TQRouteListEntryKYT::setFromNode(TQWorkNodeKYT* node) {
    if (node == _fromNode) return;
    delete _fromNode;
    _fromNode = node;
}

void TQRouteListEntryKYT::setToNode(TQWorkNodeKYT* node) {
    if (node == _toNode) return;
    delete _toNode;
    _toNode = node;
}

VLO_KYT_ROUTING_TEXT_SETTER(TQRouteListEntryKYT, setSelection, _selection, "SELECTION", 0, 32)

void TQRouteListEntryKYT::setDecisionRuleExternal(char* rule) {
    routing::checkText(rule, "KYTEXTERNALSQL", 0, 16000, true,
                       site("TQRouteListEntryKYT::setDecisionRuleExternal", __LINE__));
    _ext->ruleExternal = routing::stripped(rule);
}

void TQRouteListEntryKYT::setDecisionRuleInternal(char* rule) {
    routing::checkText(rule, "KYTINTERNALSQL", 0, 16000, true,
                       site("TQRouteListEntryKYT::setDecisionRuleInternal", __LINE__));
    _ext->ruleInternal = routing::stripped(rule);
}

VLO_KYT_ROUTING_VALUE_SETTER(TQRouteListEntryKYT, setPrecedence, _ext->precedence, "KYTPRECEDENCE", 0, 32767)
