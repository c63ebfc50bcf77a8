#pragma once

// How the views draw a face that has no light data. A face without light
// data is black in play, so by default it is drawn with light 0; the marker
// colour tells such faces apart from lit faces that are merely dark, which
// is what a map maker checking lumo's work wants to see.
enum class UnlitFaces { DARK, MARKED };
