// The practice game: draws the game's screens from our pictures at the places that layout.js gives, pixel
// for pixel, and moves on when the right place is clicked. Everything random comes from one seed (?seed=N).
// ?look=NAME draws from looks/NAME/ instead of ../res/; ?show=KIND holds one screen still (see README.md).
"use strict";

(function () {
  const L = window.ZenLayout;
  const ADDRESS = new URLSearchParams(window.location.search);
  const LOOK = ADDRESS.get("look");
  const RES = LOOK === null ? "../res/" : "looks/" + LOOK + "/";
  const TITLE = "Zen Practice Game";
  const DASH = " \u2014 ";

  const canvas = document.getElementById("game");
  const ctx = canvas.getContext("2d", { alpha: false });

  // ------------------------------------------------------------------ randomness

  function seedFromAddress() {
    const text = ADDRESS.get("seed");
    if (text !== null && /^\d{1,9}$/.test(text)) return Number(text);
    const fresh = new Uint32Array(1);
    window.crypto.getRandomValues(fresh);
    return fresh[0] % 1000000000;
  }

  // A small, well-mixed generator: the same seed gives the same games in every browser.
  function makeRandom(seed) {
    let a = seed >>> 0;
    const next = function () {
      a = (a + 0x6d2b79f5) >>> 0;
      let t = a;
      t = Math.imul(t ^ (t >>> 15), t | 1);
      t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
      return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    };
    return {
      below: (n) => Math.floor(next() * n),
      between: (lo, hi) => lo + Math.floor(next() * (hi - lo + 1)),
      pick: (list) => list[Math.floor(next() * list.length)],
      shuffled: (list) => {
        const out = list.slice();
        for (let i = out.length - 1; i > 0; --i) {
          const j = Math.floor(next() * (i + 1));
          [out[i], out[j]] = [out[j], out[i]];
        }
        return out;
      },
    };
  }

  // ------------------------------------------------------------------ pictures

  const pictures = new Map(); // id or glyph file name -> HTMLImageElement
  const glyphSheets = new Map(); // "set/height" -> sheet description

  function pictureIds() {
    const ids = new Set([L.board.marker]);
    for (const e of Object.values(L.elements)) {
      e.pictures.forEach((id) => ids.add(id));
      (e.edgePictures || []).forEach((id) => ids.add(id));
    }
    for (const s of Object.values(L.screens)) s.anchors.forEach((id) => ids.add(id));
    return [...ids];
  }

  // A look's digits are described by a script beside its strips: a page opened from a file may load
  // scripts, not data.
  function loadGlyphDescription() {
    if (LOOK === null) return Promise.resolve();
    if (!/^[A-Za-z0-9_-]{1,40}$/.test(LOOK)) return Promise.reject(new Error("look " + JSON.stringify(LOOK)));
    const src = RES + "glyphs/glyphs.js";
    return new Promise((resolve, reject) => {
      window.ZenGlyphs = null;
      const script = document.createElement("script");
      script.onload = () => (Array.isArray(window.ZenGlyphs) ? resolve() : reject(new Error(src)));
      script.onerror = () => reject(new Error(src));
      script.src = src;
      document.head.appendChild(script);
    });
  }

  function loadPictures(extraIds) {
    const wanted = pictureIds().concat(extraIds).map((id) => [id, RES + id + ".bmp"]);
    for (const sheet of window.ZenGlyphs) {
      glyphSheets.set(sheet.glyphSet + "/" + sheet.height, sheet);
      wanted.push([sheet.file, RES + "glyphs/" + sheet.file]);
    }
    return Promise.all(
      wanted.map(
        ([key, src]) =>
          new Promise((resolve, reject) => {
            const image = new Image();
            image.onload = () => {
              pictures.set(key, image);
              resolve();
            };
            image.onerror = () => reject(new Error(src));
            image.src = src;
          })
      )
    );
  }

  // ------------------------------------------------------------------ drawing

  const rgb = (c) => "rgb(" + c[0] + "," + c[1] + "," + c[2] + ")";
  const at = (origin, rect) => [origin[0] + rect[0], origin[1] + rect[1], origin[0] + rect[2], origin[1] + rect[3]];
  const inside = (p, r) => p[0] >= r[0] && p[0] <= r[2] && p[1] >= r[1] && p[1] <= r[3];

  function fill(rect, colour) {
    ctx.fillStyle = rgb(colour);
    ctx.fillRect(rect[0], rect[1], rect[2] - rect[0] + 1, rect[3] - rect[1] + 1);
  }

  function frame(rect, colour, width) {
    for (let i = 1; i <= width; ++i) {
      const r = [rect[0] - i, rect[1] - i, rect[2] + i, rect[3] + i];
      fill([r[0], r[1], r[2], r[1]], colour);
      fill([r[0], r[3], r[2], r[3]], colour);
      fill([r[0], r[1], r[0], r[3]], colour);
      fill([r[2], r[1], r[2], r[3]], colour);
    }
  }

  // A fixed pseudo-random bit per pixel: the grain of the backgrounds.
  function grain(x, y, seed) {
    let h = (Math.imul(x, 73856093) ^ Math.imul(y, 19349663) ^ Math.imul(seed, 83492791)) >>> 0;
    h = (h ^ (h >>> 13)) >>> 0;
    h = Math.imul(h, 0x5bd1e995) >>> 0;
    h = (h ^ (h >>> 15)) >>> 0;
    return ((h >>> 7) & 1) !== 0;
  }

  const grainCache = new Map();
  function grained(rect, tones) {
    const key = rect.join(",") + "/" + tones.seed;
    let image = grainCache.get(key);
    if (!image) {
      const w = rect[2] - rect[0] + 1;
      const h = rect[3] - rect[1] + 1;
      image = ctx.createImageData(w, h);
      for (let y = 0; y < h; ++y) {
        for (let x = 0; x < w; ++x) {
          const c = grain(rect[0] + x, rect[1] + y, tones.seed) ? tones.a : tones.b;
          const i = (y * w + x) * 4;
          image.data[i] = c[0];
          image.data[i + 1] = c[1];
          image.data[i + 2] = c[2];
          image.data[i + 3] = 255;
        }
      }
      grainCache.set(key, image);
    }
    ctx.putImageData(image, rect[0], rect[1]);
  }

  // Two close tones each: a quiet texture on which no picture is found by chance.
  const BACKGROUND = { a: [62, 54, 84], b: [50, 43, 70], seed: 7 };
  const BOARD = { a: [202, 166, 112], b: [184, 148, 96], seed: 11 };
  const PANEL = { a: [240, 238, 228], b: [226, 224, 212], seed: 13 };
  const BOARD_LINE = [112, 80, 44];
  const MARKER_RING = [176, 84, 16];
  const PLATE = [58, 64, 92];
  const PLATE_EDGE = [196, 200, 220];
  const TEXT = [248, 246, 236];
  const DARK_TEXT = [40, 36, 52];

  function size(id) {
    const p = pictures.get(id);
    return [p.width, p.height];
  }

  // Pictures are placed so that their centre, as a search answers it, is (x, y).
  function pictureAt(id, centre) {
    const [w, h] = size(id);
    ctx.drawImage(pictures.get(id), centre[0] - Math.floor(w / 2), centre[1] - Math.floor(h / 2));
  }

  function pictureCentredIn(id, rect) {
    const [w, h] = size(id);
    const left = rect[0] + Math.floor((rect[2] - rect[0] + 1 - w) / 2);
    const top = rect[1] + Math.floor((rect[3] - rect[1] + 1 - h) / 2);
    ctx.drawImage(pictures.get(id), left, top);
    return [left + Math.floor(w / 2), top + Math.floor(h / 2)];
  }

  function text(words, x, y, colour, px, align) {
    ctx.font = "bold " + (px || 15) + "px 'Liberation Sans', Arial, sans-serif";
    ctx.textAlign = align || "left";
    ctx.textBaseline = "middle";
    ctx.fillStyle = rgb(colour);
    ctx.fillText(words, x, y);
  }

  function digitsWidth(sheet, digits) {
    let width = 0;
    for (const c of digits) {
      const g = sheet.glyphs.find((glyph) => glyph.char === c);
      width += g.width + (width ? 2 : 0);
    }
    return width;
  }

  // A number on its plate, centred in the reader's rectangle; the plate has the paper colour of the digits.
  function number(name, origin, value, height) {
    const spec = L.numbers[name];
    const rect = at(origin, spec.rect);
    fill(rect, spec.paper);
    if (value === null) return;
    const sheet = glyphSheets.get(spec.glyphSet + "/" + height);
    const digits = String(value);
    const w = digitsWidth(sheet, digits);
    let x = rect[0] + Math.floor((rect[2] - rect[0] + 1 - w) / 2);
    const y = rect[1] + Math.floor((rect[3] - rect[1] + 1 - height) / 2);
    for (const c of digits) {
      const g = sheet.glyphs.find((glyph) => glyph.char === c);
      ctx.drawImage(pictures.get(sheet.file), g.left, sheet.top, g.width, height, x, y, g.width, height);
      x += g.width + 2;
    }
  }

  function plate(rect, colour) {
    fill(rect, colour || PLATE);
    frame(rect, PLATE_EDGE, 1);
  }

  function button(element, origin, second, look, colour) {
    const rect = elementRect(element, origin, second);
    plate(rect, colour);
    pictureCentredIn(L.elements[element].pictures[look], rect);
  }

  function marker(m) {
    const [w, h] = size(L.board.marker);
    const tl = [m[0] - Math.floor(w / 2), m[1] - Math.floor(h / 2)];
    frame([tl[0], tl[1], tl[0] + w - 1, tl[1] + h - 1], MARKER_RING, 1);
    pictureAt(L.board.marker, m);
  }

  // The buttons a screen shows: a held screen may show several, a game's screen shows one.
  function buttonsShown(screen) {
    return screen.buttons || [{ element: screen.element, second: screen.second, look: screen.look }];
  }

  // ------------------------------------------------------------------ where a click counts

  function elementRect(element, origin, second) {
    const e = L.elements[element];
    return at(origin, second ? e.secondRect : e.rect);
  }

  function playLook(screen) {
    return L.playButton.looks[hovering ? "hover" : String(screen.edge)];
  }

  // The whole button answers: its body and every rectangle a player may be sent to press.
  function playAreas(origin) {
    const e = L.elements[9];
    const areas = [at(origin, e.edgePressAroundMatch)];
    for (const look of Object.values(L.playButton.looks)) {
      areas.push(at(origin, look.body));
      if (look.fill) {
        const [w, h] = size(look.fill);
        const body = at(origin, look.body);
        const centre = [body[0] + L.playButton.fillLeft + Math.floor(w / 2), body[1] + Math.floor(h / 2)];
        areas.push(at(centre, e.pressAroundMatch));
      }
    }
    return areas;
  }

  function targetAreas(screen) {
    const origin = L.screens[screen.kind].origin;
    switch (screen.kind) {
      case 4:
        return playAreas(origin);
      case 5:
        return [at(origin, L.elements[0].pressAroundMatch)];
      case 6:
        return [elementRect(1, origin, false)];
      default: {
        const button = buttonOf(screen);
        return button === null ? [] : [elementRect(button, origin, screen.second)];
      }
    }
  }

  // ------------------------------------------------------------------ screens

  function drawBackground() {
    grained([0, 0, canvas.width - 1, canvas.height - 1], BACKGROUND);
  }

  function drawBoard(screen) {
    const origin = L.screens[1].origin;
    const area = at(origin, L.board.area);
    grained(area, BOARD);
    for (let x = area[0] + 24; x < area[2]; x += 48) fill([x, area[1], x, area[3]], BOARD_LINE);
    for (let y = area[1] + 24; y < area[3]; y += 48) fill([area[0], y, area[2], y], BOARD_LINE);
    pictureAt(screen.anchor, origin);
    number("choice", origin, screen.choice, 17);
    number("layout", origin, screen.layout, screen.layoutHeight);
    const boardText = area[0] + 8;
    if (screen.mode === "points") {
      screen.stones.forEach((p, i) => {
        ctx.beginPath();
        ctx.arc(p[0] + 0.5, p[1] + 0.5, 10, 0, 2 * Math.PI);
        ctx.fillStyle = rgb([70, 96, 150]);
        ctx.fill();
        ctx.lineWidth = 2;
        ctx.strokeStyle = rgb(PLATE_EDGE);
        ctx.stroke();
        text(String(i + 1), p[0] + 0.5, p[1] + 1, TEXT, 13, "center");
      });
      text("Click the stone that the red card names", boardText, area[1] - 16, TEXT);
    } else if (screen.mode === "markers") {
      screen.markers.forEach(marker);
      text("Collect the yellow markers", boardText, area[1] - 16, TEXT);
    } else if (screen.mode === "mark") {
      button(10, origin, false, screen.look);
      text("No layout today: press the blue mark", boardText, area[1] - 16, TEXT);
    } else if (screen.mode === "held") {
      screen.markers.forEach(marker);
      for (const b of screen.buttons) button(b.element, origin, b.second, b.look);
      text("Held still: the board's pictures and numbers", boardText, area[1] - 16, TEXT);
    } else {
      button(screen.element, origin, screen.second, screen.look);
      text("Round won! Press the button to go on", boardText, area[1] - 16, TEXT);
    }
  }

  function drawPanel(rect) {
    grained(rect, PANEL);
    frame(rect, PLATE, 2);
  }

  function drawBonus(screen) {
    const origin = L.screens[2].origin;
    drawPanel([origin[0] - 190, origin[1] - 280, origin[0] + 190, origin[1] + 40]);
    pictureAt(screen.anchor, origin);
    text("Bonus!", origin[0] + 30, origin[1] - 120, DARK_TEXT, 24);
    for (const b of buttonsShown(screen)) {
      button(b.element, origin, false, b.look, b.element === 8 ? [236, 240, 250] : PLATE);
    }
    if (!screen.held) {
      text(screen.element === 8 ? "Take the card" : "Back to the menu", origin[0] + 30, origin[1] - 80, DARK_TEXT);
    }
  }

  function drawQuestion(screen) {
    const origin = L.screens[3].origin;
    drawPanel([origin[0] - 90, origin[1] - 200, origin[0] + 360, origin[1] + 370]);
    pictureAt(screen.anchor, origin);
    text("Another round?", origin[0] + 20, origin[1] - 40, DARK_TEXT, 22);
    for (const b of buttonsShown(screen)) {
      button(b.element, origin, b.second, b.look, b.element === 7 ? [232, 120, 170] : PLATE);
    }
  }

  function drawPlayButton(screen, origin) {
    const look = playLook(screen);
    const body = at(origin, look.body);
    fill(body, look.orange);
    fill([body[0] + 2, body[1] + 2, body[2] - 2, body[3] - 2], look.yellow);
    for (const corner of [[body[0], body[1]], [body[2], body[1]], [body[0], body[3]], [body[2], body[3]]]) {
      fill([corner[0], corner[1], corner[0], corner[1]], PANEL.a);
    }
    if (look.edge) {
      const [, h] = size(look.edge);
      ctx.drawImage(pictures.get(look.edge), body[0], origin[1] - Math.floor(h / 2));
    }
    if (look.fill) ctx.drawImage(pictures.get(look.fill), body[0] + L.playButton.fillLeft, body[1]);
    drawPlayLabel([body[0] + L.playButton.label.left, origin[1] + L.playButton.label.top]);
  }

  // The five-by-seven letters of PLAY, drawn twice their size in the label colour.
  function drawPlayLabel(topLeft) {
    const letters = [
      ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
      ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
      [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
      ["#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."],
    ];
    letters.forEach((rows, n) => {
      rows.forEach((row, r) => {
        [...row].forEach((c, col) => {
          if (c !== "#") return;
          const x = topLeft[0] + n * 13 + col * 2;
          const y = topLeft[1] + r * 2;
          fill([x, y, x + 1, y + 1], L.playButton.label.colour);
        });
      });
    });
  }

  function drawEndOfGame(screen) {
    const origin = L.screens[4].origin;
    drawPanel([origin[0] - 120, origin[1] - 250, origin[0] + 270, origin[1] + 240]);
    text("Game " + screen.game + " over", origin[0] + 30, origin[1] - 236, DARK_TEXT, 16);
    number("score", origin, screen.score, 37);
    text("Score", origin[0] - 94, origin[1] - 160, DARK_TEXT, 14);
    number("tokens", origin, screen.tokens, screen.tokensHeight);
    text("Tokens", origin[0] + 99, origin[1] + 180, DARK_TEXT, 14);
    text("Play again:", origin[0] - 110, origin[1], DARK_TEXT, 14);
    drawPlayButton(screen, origin);
  }

  function drawStart(screen) {
    const origin = L.screens[5].origin;
    const rect = at(origin, L.elements[0].pressAroundMatch);
    plate(rect, [120, 40, 110]);
    pictureAt(screen.anchor, origin);
    text("Start", rect[0] + 12, origin[1], TEXT, 18);
    text("Game " + screen.game, rect[0], rect[1] - 24, TEXT, 20);
  }

  function drawNext(screen) {
    const origin = L.screens[6].origin;
    const rect = elementRect(1, origin, false);
    plate(rect, [120, 40, 90]);
    pictureAt(screen.anchor, origin);
    text("Next", rect[0] + 12, origin[1], TEXT, 18);
  }

  function draw() {
    drawBackground();
    const screen = state.screen;
    switch (screen.kind) {
      case 1: drawBoard(screen); break;
      case 2: drawBonus(screen); break;
      case 3: drawQuestion(screen); break;
      case 4: drawEndOfGame(screen); break;
      case 5: drawStart(screen); break;
      case 6: drawNext(screen); break;
    }
    if (screen.held) pictureAt(L.homeIcon.picture, L.homeIcon.heldCentre);
  }

  // ------------------------------------------------------------------ the games

  const ROUNDS = ["markers", "points:2", "points:3", "points:4", "points:other", "mark"];
  const BETWEEN = ["bonus:8", "bonus:5", "question:7", "question:6", "question:6b",
                   "dialog:3", "dialog:4", "dialog:6", "dialog:6b", "next"];
  const INTROS = ["start", "next"];
  const EDGES = [998, 997, 996];

  // The first three games together show every screen, every button and every kind of board move;
  // later games draw freely from the same lists.
  function planFirstGames(random) {
    const rounds = random.shuffled(ROUNDS);
    const between = random.shuffled(BETWEEN);
    const intros = random.shuffled(INTROS.concat([random.pick(INTROS)]));
    const edges = random.shuffled(EDGES);
    const plans = [];
    for (let g = 0; g < 3; ++g) {
      plans.push({
        intro: intros[g],
        rounds: random.shuffled(rounds.slice(2 * g, 2 * g + 2).concat([random.pick(ROUNDS)])),
        between: g < 2 ? between.slice(3 * g, 3 * g + 3) : between.slice(6),
        edge: edges[g],
      });
    }
    return plans;
  }

  function planLaterGame(random) {
    const count = random.between(2, 4);
    const rounds = [];
    const between = [];
    for (let i = 0; i < count; ++i) {
      rounds.push(random.pick(ROUNDS));
      if (random.below(3) > 0) between.push(random.pick(BETWEEN));
    }
    return { intro: random.pick(INTROS.concat([null])), rounds, between, edge: random.pick(EDGES) };
  }

  // The screens of one game, in order; a round is the board until it is won. The screens between rounds
  // are dealt out after the rounds in turn, a dialog on the board before any other screen.
  function screensOf(plan, game, random) {
    const out = [];
    const look = () => random.below(2);
    const anchorOf = (kind) => random.pick(L.screens[kind].anchors);
    const intro = (kind) => ({ kind, anchor: anchorOf(kind), game });
    if (plan.intro === "start") out.push(intro(5));
    if (plan.intro === "next") out.push(intro(6));
    const after = plan.rounds.map(() => []);
    plan.between.forEach((step, i) => after[i % after.length].push(step));
    plan.rounds.forEach((round, i) => {
      out.push(boardRound(round, anchorOf(1), random));
      const steps = after[i].filter((s) => s.startsWith("dialog")).concat(after[i].filter((s) => !s.startsWith("dialog")));
      for (const step of steps) {
        const [what, which = ""] = step.split(":");
        const element = Number(which.replace("b", ""));
        const second = which === "6b";
        if (what === "bonus") out.push({ kind: 2, anchor: anchorOf(2), element, look: look() });
        if (what === "question") out.push({ kind: 3, anchor: anchorOf(3), element, second, look: look() });
        if (what === "dialog") {
          out.push({ kind: 1, mode: "dialog", anchor: anchorOf(1), element, second, look: look(),
                     choice: null, layout: null, layoutHeight: 13 });
        }
        if (what === "next") out.push(intro(6));
      }
    });
    out.push({ kind: 4, edge: plan.edge, game, tokensHeight: random.pick(L.numbers.tokens.heights) });
    return out;
  }

  function boardRound(round, anchor, random) {
    const [mode, layoutName] = round.split(":");
    const screen = { kind: 1, mode, anchor, choice: null, layout: null, look: random.below(2),
                     layoutHeight: random.pick(L.numbers.layout.heights) };
    const origin = L.screens[1].origin;
    if (mode === "markers") {
      screen.layout = random.between(1, 5);
      screen.markers = placeMarkers(random.between(1, 3), origin, random);
    } else if (mode === "points") {
      screen.layout = layoutName === "other" ? random.pick([1, 5]) : Number(layoutName);
      screen.choice = random.between(1, 5);
      screen.stones = L.board.clickPoints[layoutName].map((p) => [origin[0] + p[0], origin[1] + p[1]]);
      screen.goal = screen.stones[screen.choice - 1];
    }
    return screen;
  }

  // Marker patches well inside the searched area and apart from each other.
  function placeMarkers(count, origin, random) {
    const area = at(origin, L.board.markerArea);
    const markers = [];
    while (markers.length < count) {
      const p = [random.between(area[0] + 12, area[2] - 12), random.between(area[1] + 12, area[3] - 12)];
      if (markers.every((m) => Math.abs(m[0] - p[0]) > 30 || Math.abs(m[1] - p[1]) > 30)) markers.push(p);
    }
    return markers;
  }

  // ------------------------------------------------------------------ state, clicks and the title

  const state = {
    seed: 0,
    random: null,
    game: 1,
    score: 0,
    tokens: 0,
    misses: 0,
    ended: 0,
    final: 0,
    best: 0,
    rounds: 0,
    markers: 0,
    points: 0,
    marks: 0,
    shown: new Set(),
    pressed: new Set(),
    kinds: new Set(),
    firstPlans: [],
    queue: [],
    screen: null,
    // Screens told on the console so far.
    told: 0,
  };
  let hovering = false;

  function startGame() {
    const plan = state.game <= 3 ? state.firstPlans[state.game - 1] : planLaterGame(state.random);
    state.queue = screensOf(plan, state.game, state.random);
    state.score = 0;
    state.tokens = 0;
    nextScreen();
  }

  function buttonOf(screen) {
    switch (screen.kind) {
      case 1: return screen.mode === "dialog" ? screen.element : screen.mode === "mark" ? 10 : null;
      case 2: case 3: return screen.element;
      case 4: return 9;
      case 5: return 0;
      case 6: return 1;
    }
    return null;
  }

  function nextScreen() {
    const screen = state.queue.shift();
    if (screen.kind === 4) {
      screen.score = state.score;
      screen.tokens = state.tokens;
      state.ended += 1;
      state.final = state.score;
      state.best = Math.max(state.best, state.score);
    }
    state.screen = screen;
    state.kinds.add(screen.kind);
    const button = buttonOf(screen);
    if (button !== null) state.shown.add(button);
    hovering = false;
    show();
  }

  function pressed(element) {
    state.pressed.add(element);
  }

  function onClick(point) {
    const screen = state.screen;
    if (screen.kind === 1 && screen.mode === "markers") {
      const hit = screen.markers.findIndex((m) => Math.abs(point[0] - m[0]) <= 5 && Math.abs(point[1] - m[1]) <= 4);
      if (hit < 0) return miss(point);
      screen.markers.splice(hit, 1);
      state.markers += 1;
      state.score += 50;
      if (screen.markers.length) return show();
      return roundWon(100, 3);
    }
    if (screen.kind === 1 && screen.mode === "points") {
      const dx = point[0] - screen.goal[0];
      const dy = point[1] - screen.goal[1];
      if (dx * dx + dy * dy > 100) return miss(point);
      state.points += 1;
      return roundWon(250, 4);
    }
    if (!targetAreas(screen).some((r) => inside(point, r))) return miss(point);
    const button = buttonOf(screen);
    pressed(button);
    if (button === 10) {
      state.marks += 1;
      return roundWon(120, 2);
    }
    if (button === 8) {
      state.score += 200;
      state.tokens += 5;
    }
    if (button === 9) {
      state.game += 1;
      return startGame();
    }
    nextScreen();
  }

  function roundWon(points, tokens) {
    state.rounds += 1;
    state.score += points;
    state.tokens += tokens;
    nextScreen();
  }

  // A miss is told on the console too (the browser's log), with where it landed and what was on show.
  function miss(point) {
    const screen = state.screen;
    console.log("practice miss: game " + state.game + " at " + (point ? point.join(",") : "?") + " on screen " +
      screen.kind + (screen.mode ? " " + screen.mode : "") + ", button " + buttonOf(screen) + ", areas " +
      JSON.stringify(targetAreas(screen)) + (screen.markers ? ", markers " + JSON.stringify(screen.markers) : "") +
      (screen.goal ? ", goal " + screen.goal.join(",") : ""));
    state.misses += 1;
    show();
  }

  function list(set) {
    return [...set].sort((a, b) => a - b).join(" ") || "none";
  }

  // Device pixels per page pixel: the screen's scale times the browser's zoom.
  function ratio() {
    return Math.round(window.devicePixelRatio * 100) / 100;
  }

  // The button of the screen now on show: it has not had its chance to be pressed yet.
  function showing() {
    const button = state.screen ? buttonOf(state.screen) : null;
    return new Set(button === null ? [] : [button]);
  }

  // Where a player clicks on the screen now on show, in page pixels: each marker, the stone the red card
  // names, or the middle of the button; on the end of the game also the Play button's body, which lights up
  // under the pointer. Told on the console each time the screen is drawn anew, with where the canvas sits
  // in the page, for a player scripted from outside the browser.
  function tellScreen() {
    const screen = state.screen;
    const centre = (r) => [Math.floor((r[0] + r[2]) / 2), Math.floor((r[1] + r[3]) / 2)];
    const told = { shown: ++state.told, game: state.game, kind: screen.kind };
    if (screen.kind === 1 && screen.mode === "markers") {
      told.targets = screen.markers.map((m) => [m[0], m[1]]);
    } else if (screen.kind === 1 && screen.mode === "points") {
      told.targets = [screen.goal];
    } else if (screen.kind === 4) {
      told.play = at(L.screens[4].origin, L.playButton.looks[String(screen.edge)].body);
      told.targets = [centre(told.play)];
    } else {
      told.targets = [centre(targetAreas(screen)[0])];
    }
    const box = canvas.getBoundingClientRect();
    told.canvas = [Math.round(box.left + window.scrollX), Math.round(box.top + window.scrollY)];
    console.log("practice screen: " + JSON.stringify(told));
  }

  function show() {
    draw();
    tellScreen();
    const s = state;
    document.title = [TITLE, "game " + s.game, "score " + s.score, "misses " + s.misses, "ended " + s.ended,
      "final " + s.final, "best " + s.best, "rounds " + s.rounds, "markers " + s.markers, "points " + s.points, "marks " + s.marks,
      "shown " + list(s.shown), "pressed " + list(s.pressed), "showing " + list(showing()), "kinds " + list(s.kinds),
      "seed " + s.seed,
      "ratio " + ratio()]
      .concat(LOOK === null ? [] : ["look " + LOOK]).join(DASH);
    document.getElementById("game-number").textContent = s.game;
    document.getElementById("score").textContent = s.score;
    document.getElementById("misses").textContent = s.misses;
    document.getElementById("ended").textContent = s.ended;
    document.getElementById("best").textContent = s.best;
  }

  function canvasPoint(event) {
    const box = canvas.getBoundingClientRect();
    return [Math.floor(event.clientX - box.left), Math.floor(event.clientY - box.top)];
  }

  canvas.addEventListener("mousedown", (event) => {
    if (event.button !== 0 || !state.screen || state.screen.held) return;
    onClick(canvasPoint(event));
  });
  canvas.addEventListener("mousemove", (event) => {
    if (!state.screen || state.screen.kind !== 4 || state.screen.held) return;
    const body = at(L.screens[4].origin, L.playButton.looks[String(state.screen.edge)].body);
    const over = inside(canvasPoint(event), body);
    if (over !== hovering) {
      hovering = over;
      draw();
    }
  });
  // A zoom lays the page out again: the title tells the new ratio.
  window.addEventListener("resize", () => {
    if (state.screen && !state.screen.held) show();
  });
  canvas.addEventListener("mouseleave", () => {
    if (hovering && !state.screen.held) {
      hovering = false;
      draw();
    }
  });

  // ------------------------------------------------------------------ a screen held still

  // ?show=KIND holds one screen with every picture of it that the reader looks for, for teaching and tests.
  const HELD = { board: 1, bonus: 2, question: 3, end: 4, start: 5, next: 6 };
  // Markers of the held board, from its origin: inside the searched area, clear of every button.
  const HELD_MARKERS = [[120, 160], [560, 180], [100, 300]];
  // Every digit of a set over the fewest pictures, each number fitting its place with paper around it.
  const HELD_NUMBERS = { choice: "120", layout: "12345", score: "1234567890", tokens: "1234567890" };

  function flagFromAddress(key) {
    const text = ADDRESS.get(key);
    if (text === null || text === "0") return false;
    if (text === "1") return true;
    throw new Error(key + "=" + text + " (0 or 1)");
  }

  function choiceFromAddress(key, choices, fallback) {
    const text = ADDRESS.get(key);
    if (text === null) return fallback;
    const found = choices.find((c) => String(c) === text);
    if (found === undefined) throw new Error(key + "=" + text + " (one of " + choices.join(", ") + ")");
    return found;
  }

  function digitsFromAddress(name, height) {
    const text = ADDRESS.get(name) === null ? HELD_NUMBERS[name] : ADDRESS.get(name);
    const place = L.numbers[name];
    const sheet = glyphSheets.get(place.glyphSet + "/" + height);
    const known = sheet.glyphs.map((g) => g.char).join("");
    if (!/^\d{0,10}$/.test(text) || [...text].some((c) => !known.includes(c))) {
      throw new Error(name + "=" + text + " (up to ten of the digits " + known + ")");
    }
    // The reader cuts a glyph only between ink-free columns inside its rectangle.
    if (digitsWidth(sheet, text) + 2 > place.rect[2] - place.rect[0] + 1) {
      throw new Error(name + "=" + text + " is wider than its place at height " + height);
    }
    return text;
  }

  function heldScreen(name) {
    const kind = HELD[name];
    if (kind === undefined) throw new Error("show=" + name + " (one of " + Object.keys(HELD).join(", ") + ")");
    const hover = flagFromAddress("hover");
    const second = flagFromAddress("second");
    const look = hover ? 1 : 0;
    const alternatives = kind === 4 ? EDGES : L.screens[kind].anchors;
    const variant = choiceFromAddress("variant", alternatives.map((_, i) => i), 0);
    const screen = { kind, held: true, game: 1, variant, hover, anchor: alternatives[variant] };
    const onScreen = L.screens[kind].elements;
    if (kind <= 3) {
      const text = ADDRESS.get("elements");
      const chosen = text === null ? onScreen : text.split(",").map(Number);
      if (!chosen.length || chosen.some((e) => !onScreen.includes(e))) {
        throw new Error("elements=" + text + " (some of " + onScreen.join(",") + ")");
      }
      // Only element 6 has a second place.
      screen.buttons = onScreen.filter((e) => chosen.includes(e))
        .map((element) => ({ element, second: second && "secondRect" in L.elements[element], look }));
    }
    if (kind === 1) {
      screen.mode = "held";
      screen.markers = HELD_MARKERS.slice(0, choiceFromAddress("markers", [0, 1, 2, 3], 1))
        .map((p) => [L.screens[1].origin[0] + p[0], L.screens[1].origin[1] + p[1]]);
      screen.choice = digitsFromAddress("choice", L.numbers.choice.heights[0]);
      const heights = L.numbers.layout.heights;
      screen.layoutHeight = choiceFromAddress("layoutHeight", heights, heights[0]);
      screen.layout = digitsFromAddress("layout", screen.layoutHeight);
    }
    if (kind === 4) {
      screen.edge = EDGES[variant];
      screen.score = digitsFromAddress("score", L.numbers.score.heights[0]);
      const heights = L.numbers.tokens.heights;
      screen.tokensHeight = choiceFromAddress("tokensHeight", heights, heights[0]);
      screen.tokens = digitsFromAddress("tokens", screen.tokensHeight);
    }
    return screen;
  }

  // The ids of the pictures a held screen shows, which the reader searches for.
  function heldPictures(screen) {
    const ids = new Set([L.homeIcon.picture]);
    if (screen.kind === 4) {
      const look = L.playButton.looks[screen.hover ? "hover" : String(screen.edge)];
      [look.edge, look.fill].filter((id) => id).forEach((id) => ids.add(id));
    } else {
      ids.add(screen.anchor);
    }
    for (const b of screen.buttons || []) ids.add(L.elements[b.element].pictures[b.look]);
    if (screen.markers && screen.markers.length) ids.add(L.board.marker);
    return [...ids].sort((a, b) => a - b);
  }

  function holdScreen() {
    const name = ADDRESS.get("show");
    let screen;
    try {
      screen = heldScreen(name);
    } catch (error) {
      document.title = TITLE + DASH + "cannot show " + error.message;
      document.getElementById("problem").textContent = "This screen cannot be shown: " + error.message + ".";
      return;
    }
    state.screen = screen;
    hovering = screen.kind === 4 && screen.hover;
    draw();
    const parts = [TITLE, "held " + name, "look " + (LOOK === null ? "built-in" : LOOK),
      "variant " + screen.variant, "hover " + (screen.hover ? 1 : 0), "pictures " + heldPictures(screen).join(" ")];
    const shown = (key, value) => parts.push(key + " " + (value === "" ? "none" : value));
    if (screen.kind === 1) {
      shown("choice", screen.choice);
      shown("layout", screen.layout);
      parts.push("layoutHeight " + screen.layoutHeight);
    }
    if (screen.kind === 4) {
      shown("score", screen.score);
      shown("tokens", screen.tokens);
      parts.push("tokensHeight " + screen.tokensHeight);
    }
    document.title = parts.join(DASH);
  }

  // ------------------------------------------------------------------ start

  const holding = ADDRESS.has("show");
  const lookQuery = LOOK === null ? "" : "look=" + encodeURIComponent(LOOK) + "&";
  state.seed = seedFromAddress();
  state.random = makeRandom(state.seed);
  state.firstPlans = planFirstGames(state.random);
  document.getElementById("seed").textContent = state.seed;
  document.getElementById("repeat").href = "?" + lookQuery + "seed=" + state.seed;
  if (LOOK !== null) document.getElementById("new-games").href = "index.html?" + lookQuery.slice(0, -1);
  canvas.width = L.canvas[0];
  canvas.height = L.canvas[1];
  ctx.imageSmoothingEnabled = false;
  loadGlyphDescription()
    .then(() => loadPictures(holding ? [L.homeIcon.picture] : []))
    .then(() => {
      if (holding) return holdScreen();
      return startGame();
    }, (error) => {
      document.title = TITLE + DASH + "cannot load " + error.message;
      document.getElementById("problem").textContent =
        "The pictures could not be loaded (" + error.message + "). Open index.html inside Zentaro's folder, " +
        "where " + RES + " holds them.";
    });
})();
