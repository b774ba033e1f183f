// The lower area of the call check's own tree: it calls up into the higher
// area through a declaration of its own, which no include check sees.
namespace layercase {
int highAnswer();
int lowAnswer();
int lowAnswer() { return highAnswer() + 1; }
}  // namespace layercase
