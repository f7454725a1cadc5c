// Where every picture and number of the practice game sits, written once from the game's own tables.
// The page draws from it, and the tests' screen composer reads it (the part between the outer braces is
// plain JSON), so neither takes these values from the program that reads the screens.
//
// Every rectangle is [left, top, right, bottom], corners inclusive, in pixels from a screen's origin: the
// centre of the anchor picture by which that screen is recognised. "canvas", the screens' "origin" and
// "homeIcon"'s "heldCentre" are in page pixels (the canvas's top-left corner is 0, 0).
//
// The home icon belongs to the page around the game, not to its screens: only a screen held still for
// teaching (?show=) draws it, near the canvas's right edge, inside the strip where the reader looks for it
// when the canvas alone is the window's picture (55 columns from the right edge, rows 70 to 375).
window.ZenLayout =
{
  "canvas": [840, 620],
  "homeIcon": {"picture": 988, "heldCentre": [811, 100]},
  "elements": {
    "0": {"pictures": [192, 193], "rect": [-104, -35, 60, 19], "pressAroundMatch": [-89, -29, 50, 16]},
    "1": {"pictures": [194, 195], "rect": [-103, -19, 20, 19]},
    "3": {"pictures": [181, 182], "rect": [424, 293, 598, 330]},
    "4": {"pictures": [179, 180], "rect": [311, 386, 414, 417]},
    "5": {"pictures": [176, 177], "rect": [-149, -41, -79, 10]},
    "6": {"pictures": [174, 175], "rect": [201, 41, 310, 77], "secondRect": [218, 314, 337, 352]},
    "7": {"pictures": [171, 172], "rect": [-36, -169, 91, -140]},
    "8": {"pictures": [166, 167], "rect": [-105, -244, -57, -202]},
    "9": {"pictures": [183, 184], "rect": [-18, -15, 97, 16], "pressAroundMatch": [-9, -9, 85, 10],
          "edgePictures": [998, 997, 996], "edgeRect": [-82, -66, 216, 86], "edgePressAroundMatch": [30, -12, 152, 15]},
    "10": {"pictures": [188, 189], "rect": [721, 460, 753, 496]}
  },
  "numbers": {
    "choice": {"glyphSet": 2005, "heights": [17], "rect": [-32, 22, 27, 54], "ink": [251, 251, 252], "paper": [255, 0, 0]},
    "layout": {"glyphSet": 2004, "heights": [13, 15], "rect": [240, 479, 324, 507], "ink": [251, 251, 252], "paper": [0, 0, 0]},
    "tokens": {"glyphSet": 2001, "heights": [13, 10, 9], "rect": [99, 190, 237, 217], "ink": [36, 35, 35], "paper": [255, 255, 255]},
    "score": {"glyphSet": 2003, "heights": [37], "rect": [-94, -222, 164, -172], "ink": [18, 72, 106], "paper": [255, 255, 255]}
  },
  "board": {
    "area": [40, -34, 700, 421],
    "picture": [40, -34, 683, 421],
    "markerArea": [42, 70, 691, 410],
    "marker": 187,
    "markerColour": [254, 233, 154],
    "clickPoints": {
      "2": [[331, 77], [477, 36], [553, 43], [228, 44], [166, 48]],
      "3": [[365, 32], [426, 104], [302, 68], [638, 25], [82, 55]],
      "4": [[364, 110], [276, 152], [447, 249], [614, 188], [116, 171]],
      "other": [[319, 61], [396, 51], [553, 43], [228, 44], [166, 48]]
    }
  },
  "playButton": {
    "looks": {
      "998": {"body": [-3, -13, 156, 13], "edge": 998, "fill": 183, "orange": [255, 150, 0], "yellow": [255, 222, 96]},
      "997": {"body": [-3, -14, 156, 14], "edge": 997, "fill": 0, "orange": [248, 138, 14], "yellow": [255, 226, 104]},
      "996": {"body": [-3, -14, 156, 14], "edge": 996, "fill": 0, "orange": [255, 164, 24], "yellow": [252, 218, 88]},
      "hover": {"body": [-3, -13, 156, 13], "edge": 0, "fill": 184, "orange": [255, 200, 96], "yellow": [255, 246, 170]}
    },
    "fillLeft": 9,
    "label": {"left": 48, "top": -7, "colour": [33, 33, 33]}
  },
  "screens": {
    "1": {"name": "board", "origin": [44, 64], "anchors": [168, 178, 190, 191], "elements": [3, 4, 6, 10],
          "numbers": ["choice", "layout"]},
    "2": {"name": "bonus", "origin": [430, 320], "anchors": [157], "elements": [8, 5]},
    "3": {"name": "question", "origin": [300, 250], "anchors": [170, 173], "elements": [7, 6]},
    "4": {"name": "end of game", "origin": [500, 300], "anchors": [998, 997, 996, 183, 184], "elements": [9],
          "numbers": ["score", "tokens"]},
    "5": {"name": "start", "origin": [380, 300], "anchors": [192, 193], "elements": [0]},
    "6": {"name": "next", "origin": [420, 310], "anchors": [194, 195], "elements": [1]}
  }
}
;
