import flash.display.Sprite;
import flash.events.MouseEvent;
import flash.text.TextField;

// 翻牌配对: twelve pairs face down; turn two at a time, a pair stays open. The clock starts
// with the first card turned and stops when the last pair is found.
class Memory extends Sprite {
	static inline var COLS = 6;
	static inline var ROWS = 4;
	static inline var CW = 64;
	static inline var CH = 88;
	static inline var GAP = 12;

	var faces:Array<Int> = [];
	var open:Array<Bool> = [];
	var matched:Array<Bool> = [];
	var first = -1;
	var second = -1;
	var moves = 0;
	var pairs = 0;
	var startedAt = -1;
	var seconds = 0;
	var best = -1;

	var grid:Sprite;
	var stats:TextField;
	var message:TextField;
	var clock:haxe.Timer;

	static function main() {
		CardKit.centreStage();
		flash.Lib.current.addChild(new Memory());
	}

	function new() {
		super();
		CardKit.drawTable(graphics);
		CardKit.drawPanel(graphics, 14, 12, 612, 40);
		var title = CardKit.label("翻牌配对", 22, 0xffe28a, true);
		title.x = 26;
		title.y = 16;
		addChild(title);
		stats = CardKit.label("", 16, 0xffffff, true);
		stats.x = 150;
		stats.y = 21;
		addChild(stats);
		var restart = CardKit.makeButton("重新开始", 104, 30, newGame, 0xd9694a);
		restart.x = 510;
		restart.y = 17;
		addChild(restart);
		grid = new Sprite();
		grid.x = (640 - (COLS * CW + (COLS - 1) * GAP)) / 2;
		grid.y = 66;
		addChild(grid);
		message = CardKit.centredLabel("", 26, 640, 0xffe28a);
		message.y = 220;
		addChild(message);
		clock = new haxe.Timer(250);
		clock.run = tick;
		newGame();
	}

	function newGame() {
		var deck = CardKit.shuffledDeck();
		var chosen = deck.slice(0, COLS * ROWS >> 1);
		faces = chosen.concat(chosen);
		var i = faces.length - 1;
		while (i > 0) {
			var j = Std.random(i + 1);
			var t = faces[i];
			faces[i] = faces[j];
			faces[j] = t;
			i--;
		}
		open = [for (_ in faces) false];
		matched = [for (_ in faces) false];
		first = -1;
		second = -1;
		moves = 0;
		pairs = 0;
		startedAt = -1;
		seconds = 0;
		message.text = "";
		refresh();
	}

	function tick() {
		if (startedAt >= 0 && pairs < faces.length >> 1) {
			var now = Std.int((flash.Lib.getTimer() - startedAt) / 1000);
			if (now != seconds) {
				seconds = now;
				updateStats();
			}
		}
	}

	static function clockText(s:Int):String {
		var m = Std.int(s / 60);
		var r = s % 60;
		return m + ":" + (r < 10 ? "0" : "") + r;
	}

	function updateStats() {
		var text = "步数：" + moves + "　配对：" + pairs + "/" + (faces.length >> 1) + "　用时：" + clockText(seconds);
		if (best >= 0)
			text += "　最快：" + clockText(best);
		stats.text = text;
	}

	function flip(index:Int) {
		if (matched[index] || open[index] || pairs == faces.length >> 1)
			return;
		if (second >= 0) {
			// A mismatched pair is still showing: a new click turns it back at once.
			coverMismatch();
		}
		if (startedAt < 0)
			startedAt = flash.Lib.getTimer();
		open[index] = true;
		if (first < 0) {
			first = index;
		} else {
			second = index;
			moves++;
			if (faces[first] == faces[second]) {
				matched[first] = true;
				matched[second] = true;
				pairs++;
				first = -1;
				second = -1;
				if (pairs == faces.length >> 1)
					won();
			} else {
				var a = first;
				var b = second;
				haxe.Timer.delay(function() {
					if (first == a && second == b)
						coverMismatch();
				}, 900);
			}
		}
		refresh();
	}

	function coverMismatch() {
		if (first >= 0)
			open[first] = false;
		if (second >= 0)
			open[second] = false;
		first = -1;
		second = -1;
		refresh();
	}

	function won() {
		seconds = Std.int((flash.Lib.getTimer() - startedAt) / 1000);
		if (best < 0 || seconds < best)
			best = seconds;
		message.text = "全部配对！用时 " + clockText(seconds) + "，共 " + moves + " 步";
	}

	function refresh() {
		updateStats();
		while (grid.numChildren > 0)
			grid.removeChildAt(0);
		for (i in 0...faces.length) {
			var card = CardKit.makeCard(faces[i], open[i], CW, CH);
			card.x = (i % COLS) * (CW + GAP);
			card.y = Std.int(i / COLS) * (CH + GAP);
			if (matched[i])
				card.alpha = 0.55;
			else
				card.buttonMode = !open[i];
			var index = i;
			card.addEventListener(MouseEvent.CLICK, function(_) flip(index));
			grid.addChild(card);
		}
		if (message.text != "") {
			// Keep the result readable over the cards.
			setChildIndex(message, numChildren - 1);
		}
	}
}
