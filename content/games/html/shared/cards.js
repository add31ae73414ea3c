// Shared card code of the card pages: decks, shuffling, drawing cards as DOM elements and a
// small pointer helper that turns presses into clicks or drags. Pages own their rules and
// layout; a card is { id, suit, rank, faceUp, el } with suit 0 spades, 1 hearts, 2 diamonds,
// 3 clubs and rank 1 (ace) .. 13 (king).
"use strict";
const Cards = (() => {
  const RANKS = ["A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"];
  const SUIT_NAMES = ["黑桃", "红心", "方块", "梅花"];
  const SUIT_SVG = [
    // spade
    '<svg viewBox="0 0 100 100"><path fill="currentColor" d="M50 4C66 24 94 40 94 62c0 14-11 22-22 22-8 0-14-4-17-9 1 9 5 15 12 20H33c7-5 11-11 12-20-3 5-9 9-17 9C17 84 6 76 6 62 6 40 34 24 50 4z"/></svg>',
    // heart
    '<svg viewBox="0 0 100 100"><path fill="currentColor" d="M50 94C30 74 4 58 4 34 4 18 16 8 29 8c10 0 17 6 21 14 4-8 11-14 21-14 13 0 25 10 25 26 0 24-26 40-46 60z"/></svg>',
    // diamond
    '<svg viewBox="0 0 100 100"><path fill="currentColor" d="M50 2Q62 30 88 50 62 70 50 98 38 70 12 50 38 30 50 2z"/></svg>',
    // club
    '<svg viewBox="0 0 100 100"><g fill="currentColor"><circle cx="50" cy="28" r="21"/><circle cx="27" cy="58" r="21"/>' +
      '<circle cx="73" cy="58" r="21"/><circle cx="50" cy="52" r="12"/><path d="M46 55Q46 84 32 96H68Q54 84 54 55z"/></g></svg>',
  ];

  function isRed(suit) {
    return suit === 1 || suit === 2;
  }

  // Deterministic generator, so a deal can be named by its number and replayed.
  function random(seed) {
    let a = seed >>> 0;
    return function () {
      a = (a + 0x6d2b79f5) >>> 0;
      let t = a;
      t = Math.imul(t ^ (t >>> 15), t | 1);
      t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
      return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    };
  }

  function shuffle(list, rnd) {
    const r = rnd || Math.random;
    for (let i = list.length - 1; i > 0; i--) {
      const j = Math.floor(r() * (i + 1));
      [list[i], list[j]] = [list[j], list[i]];
    }
    return list;
  }

  // decks: how many times each suit appears in total / 4; suits: which suits to use.
  function makeDeck(copies, suits) {
    const chosen = suits || [0, 1, 2, 3];
    const deck = [];
    let id = 0;
    for (let c = 0; c < (copies || 1); c++) {
      for (const suit of chosen) {
        for (let rank = 1; rank <= 13; rank++) {
          deck.push({ id: id++, suit, rank, faceUp: false, el: null });
        }
      }
    }
    return deck;
  }

  function faceHtml(card) {
    const name = RANKS[card.rank - 1];
    const suit = SUIT_SVG[card.suit];
    const corner = '<div class="corner">' + name + suit + "</div>";
    const cornerBr = '<div class="corner br">' + name + suit + "</div>";
    const middle = card.rank > 10
      ? '<div class="court">' + name + suit + "</div>"
      : '<div class="pip">' + suit + "</div>";
    return corner + middle + cornerBr;
  }

  // The element of a card, created once; its face follows card.faceUp.
  function element(card, parent) {
    if (!card.el) {
      const el = document.createElement("div");
      el.className = "card " + (isRed(card.suit) ? "red" : "black");
      el.innerHTML = faceHtml(card);
      el.dataset.id = String(card.id);
      el.setAttribute("aria-label", SUIT_NAMES[card.suit] + RANKS[card.rank - 1]);
      card.el = el;
      parent.appendChild(el);
    }
    card.el.classList.toggle("back", !card.faceUp);
    return card.el;
  }

  function place(card, parent, x, y, z, pile, index, top) {
    const el = element(card, parent);
    el.style.left = x + "px";
    el.style.top = y + "px";
    el.style.zIndex = String(z);
    el.dataset.pile = pile;
    el.dataset.index = String(index);
    if (top) el.dataset.top = "1"; else delete el.dataset.top;
    return el;
  }

  function setCardSize(width) {
    const w = Math.max(40, Math.floor(width));
    document.documentElement.style.setProperty("--cw", w + "px");
    document.documentElement.style.setProperty("--ch", Math.floor(w * 1.4) + "px");
    return { w, h: Math.floor(w * 1.4) };
  }

  // Pointer handling on the board. options:
  //   cardOf(el) -> card or null
  //   dragStack(card) -> the cards that move with it, or null when it cannot be dragged
  //   drop(stack, x, y) -> true when the stack found a home at board point (x, y)
  //   click(card) -> a press and release without moving
  //   after() -> lay out again (a drag that found no home snaps back)
  function pointer(board, options) {
    let press = null;
    board.addEventListener("pointerdown", (e) => {
      if (e.button !== 0) return;
      const el = e.target.closest(".card");
      if (!el) return;
      const card = options.cardOf(el);
      if (!card) return;
      e.preventDefault();
      const stack = options.dragStack ? options.dragStack(card) : null;
      press = { card, stack, x: e.clientX, y: e.clientY, moved: false, origin: null };
      if (stack) {
        press.origin = stack.map((c) => ({ c, left: parseFloat(c.el.style.left), top: parseFloat(c.el.style.top), z: c.el.style.zIndex }));
      }
      board.setPointerCapture(e.pointerId);
    });
    board.addEventListener("pointermove", (e) => {
      if (!press || !press.stack) return;
      const dx = e.clientX - press.x;
      const dy = e.clientY - press.y;
      if (!press.moved && Math.abs(dx) + Math.abs(dy) < 6) return;
      press.moved = true;
      press.origin.forEach((o, i) => {
        o.c.el.classList.add("dragging");
        o.c.el.style.left = o.left + dx + "px";
        o.c.el.style.top = o.top + dy + "px";
        o.c.el.style.zIndex = String(3000 + i);
      });
    });
    const finish = (e, cancelled) => {
      if (!press) return;
      const p = press;
      press = null;
      if (p.moved) {
        p.origin.forEach((o) => o.c.el.classList.remove("dragging"));
        const rect = board.getBoundingClientRect();
        const first = p.origin[0];
        const x = first.left + (e.clientX - p.x) + first.c.el.offsetWidth / 2;
        const y = first.top + (e.clientY - p.y) + first.c.el.offsetHeight / 4;
        if (cancelled || !options.drop(p.stack, x, y, rect)) options.after();
      } else if (!cancelled) {
        options.click(p.card);
      }
    };
    board.addEventListener("pointerup", (e) => finish(e, false));
    board.addEventListener("pointercancel", (e) => finish(e, true));
  }

  // A right click on the table is part of the game, never the browser's menu.
  document.addEventListener("contextmenu", (e) => e.preventDefault());

  // A short message at the bottom of the table.
  function toast(text) {
    let el = document.querySelector(".toast");
    if (!el) {
      el = document.createElement("div");
      el.className = "toast";
      document.body.appendChild(el);
    }
    el.textContent = text;
    el.classList.add("shown");
    clearTimeout(toast.timer);
    toast.timer = setTimeout(() => el.classList.remove("shown"), 1800);
  }

  // A "规则" button in the top bar that opens a panel with the rules of the page's game.
  function rules(text) {
    const panel = document.createElement("div");
    panel.className = "overlay";
    panel.id = "rules";
    panel.innerHTML = '<div class="panel rules"><h2>游戏规则</h2><p></p><button class="btn">知道了</button></div>';
    panel.querySelector("p").textContent = text;
    panel.querySelector("button").onclick = () => panel.classList.remove("shown");
    panel.addEventListener("click", (e) => { if (e.target === panel) panel.classList.remove("shown"); });
    document.body.appendChild(panel);
    const button = document.createElement("button");
    button.className = "btn";
    button.id = "rulesButton";
    button.textContent = "规则";
    button.onclick = () => panel.classList.add("shown");
    const bar = document.querySelector(".topbar");
    bar.insertBefore(button, bar.querySelector(".spacer").nextSibling);
  }

  function formatTime(seconds) {
    const m = Math.floor(seconds / 60);
    const s = seconds % 60;
    return m + ":" + (s < 10 ? "0" : "") + s;
  }

  return { RANKS, SUIT_NAMES, SUIT_SVG, isRed, random, shuffle, makeDeck, element, place, setCardSize, pointer, toast, rules, formatTime };
})();
