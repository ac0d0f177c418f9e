#pragma once
// The hidden objects and their panel cards. assets/art/evidence.tsv says which
// drawing of assets/art/evidence/ each case shows as object k, how it lies in the
// scene (turned) and how much of the scene's colour it takes on (so that it blends
// in); the two templates in assets/art/templates/ wrap a drawing into the hidden
// picture and into its panel card.
#include <string>
#include <string_view>
#include <vector>

namespace assetgen {

struct EvidenceLine {
    int caseNumber = 0; // 1..5
    int object = 0;     // 1..10
    std::string drawing;
    double turn = 0;    // degrees, clockwise as drawn
    std::string tint;   // #rrggbb
    double amount = 0;  // 0 keeps the drawing's colours, 1 paints it all in the tint
    double light = 0;   // -1..1: darkens (below 0) or lightens (above 0) it against its spot
    double x = 50, y = 50; // where the drawing's centre sits in the picture, 0..100 each way
    double size = 100;  // the drawing's size in the picture, percent
    int line = 0;
};

struct EvidenceTable {
    std::vector<EvidenceLine> lines;
    std::string error; // "LINE: what is wrong", empty when every line was good
};

// Lines: case<TAB>object<TAB>drawing<TAB>turn<TAB>tint<TAB>amount<TAB>light<TAB>x<TAB>y<TAB>size;
// '#' starts a comment line. Each case and object pair appears at most once. The
// drawing must stay inside the picture: x and y at least size / 2 from each edge.
EvidenceTable parseEvidence(std::string_view text);

// Which evidence picture a manifest name is, by its pattern
// (Finding_Obj_C_K.png or Panal_Obj_C_K.png); false for every other name.
bool evidencePicture(const std::string& name, bool& panel, int& caseNumber, int& object);

// Replaces every {{key}} of the template; an unknown key is left as it is so
// that the caller can find it. The drawing goes in as {{drawing}}, stripped of
// any XML declaration.
std::string fillTemplate(std::string text, const std::vector<std::pair<std::string, std::string>>& values);

// The drawing's text from its <svg element on, for nesting inside a template.
std::string nestableSvg(const std::string& drawing);

} // namespace assetgen
