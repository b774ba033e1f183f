// The higher area of the call check's own tree: defines what the lower one
// calls.
namespace layercase {
int highAnswer();
int highAnswer() { return 42; }
}  // namespace layercase
