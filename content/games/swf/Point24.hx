import flash.display.Sprite;
import flash.events.MouseEvent;
import flash.filters.DropShadowFilter;
import flash.text.TextField;

// A value on the table: a dealt card or the result of combining two, kept as an exact fraction
// so that 8 / (3 - 8 / 3) really is 24.
typedef Value = {num:Int, den:Int, card:Int, expr:String};

// 二十四点: four cards (A = 1, J = 11, Q = 12, K = 13); pick a card, an operator and another
// card until one value is left. Every hand dealt has a solution.
class Point24 extends Sprite {
	static var OPS = ["+", "−", "×", "÷"];
	static inline var CW = 96;
	static inline var CH = 134;

	var slots:Array<Value> = [];
	var dealt:Array<Value> = [];
	var history:Array<Array<Value>> = [];
	var selected = -1;
	var op = -1;
	var score = 0;
	var solved = 0;
	var streak = 0;
	var finished = false;

	var cardLayer:Sprite;
	var opButtons:Array<Sprite> = [];
	var message:TextField;
	var scoreText:TextField;

	static function main() {
		CardKit.centreStage();
		flash.Lib.current.addChild(new Point24());
	}

	function new() {
		super();
		CardKit.drawTable(graphics);
		CardKit.drawPanel(graphics, 14, 12, 612, 40);
		var title = CardKit.label("二十四点", 22, 0xffe28a, true);
		title.x = 26;
		title.y = 16;
		addChild(title);
		scoreText = CardKit.label("", 17, 0xffffff, true);
		scoreText.x = 250;
		scoreText.y = 20;
		addChild(scoreText);
		message = CardKit.centredLabel("", 17, 640, 0xffe28a);
		message.y = 92;
		addChild(message);
		var values = CardKit.centredLabel("A 算 1，J、Q、K 分别算 11、12、13", 13, 640, 0xd8f0dc, false);
		values.y = 380;
		addChild(values);
		cardLayer = new Sprite();
		addChild(cardLayer);
		for (i in 0...4) {
			var b = makeOpButton(i);
			b.x = 170 + i * 80;
			b.y = 318;
			addChild(b);
			opButtons.push(b);
		}
		var row:Array<Sprite> = [
			CardKit.makeButton("撤销", 92, 38, undo),
			CardKit.makeButton("重来", 92, 38, retry),
			CardKit.makeButton("换一题", 104, 38, skip, 0x9ccf5a),
			CardKit.makeButton("重新开始", 110, 38, restartGame, 0xd9694a)
		];
		var x = 96.0;
		for (b in row) {
			b.x = x;
			b.y = 418;
			addChild(b);
			x += b.width + 14;
		}
		nextHand();
	}

	function makeOpButton(index:Int):Sprite {
		var b = new Sprite();
		b.buttonMode = true;
		b.mouseChildren = false;
		var tf = CardKit.centredLabel(OPS[index], 26, 60, 0x3a2200, true);
		tf.y = 6;
		b.addChild(tf);
		b.filters = [new DropShadowFilter(2, 70, 0, 0.4, 4, 4, 1, 1)];
		b.addEventListener(MouseEvent.CLICK, function(_) chooseOp(index));
		return b;
	}

	function paintOps() {
		for (i in 0...4) {
			var g = opButtons[i].graphics;
			g.clear();
			g.lineStyle(2, 0x8a5c00);
			g.beginFill(i == op ? 0xffd54a : 0xf3e2b8);
			g.drawRoundRect(0, 0, 60, 48, 16, 16);
			g.endFill();
		}
	}

	static function gcd(a:Int, b:Int):Int {
		a = a < 0 ? -a : a;
		b = b < 0 ? -b : b;
		while (b != 0) {
			var t = a % b;
			a = b;
			b = t;
		}
		return a == 0 ? 1 : a;
	}

	static function make(num:Int, den:Int, expr:String):Value {
		if (den < 0) {
			num = -num;
			den = -den;
		}
		var g = gcd(num, den);
		return {num: Std.int(num / g), den: Std.int(den / g), card: -1, expr: expr};
	}

	// null when the operation is undefined (division by zero).
	static function combine(a:Value, b:Value, op:Int):Value {
		var ea = a.card >= 0 ? a.expr : "(" + a.expr + ")";
		var eb = b.card >= 0 ? b.expr : "(" + b.expr + ")";
		var expr = ea + OPS[op] + eb;
		return switch (op) {
			case 0: make(a.num * b.den + b.num * a.den, a.den * b.den, expr);
			case 1: make(a.num * b.den - b.num * a.den, a.den * b.den, expr);
			case 2: make(a.num * b.num, a.den * b.den, expr);
			default: b.num == 0 ? null : make(a.num * b.den, a.den * b.num, expr);
		}
	}

	static function solve(values:Array<Value>):String {
		if (values.length == 1)
			return values[0].num == 24 && values[0].den == 1 ? values[0].expr : null;
		for (i in 0...values.length) {
			for (j in 0...values.length) {
				if (i == j)
					continue;
				var rest = [for (k in 0...values.length) if (k != i && k != j) values[k]];
				for (o in 0...4) {
					var v = combine(values[i], values[j], o);
					if (v == null)
						continue;
					rest.push(v);
					var found = solve(rest);
					rest.pop();
					if (found != null)
						return found;
				}
			}
		}
		return null;
	}

	static function text(v:Value):String {
		return v.den == 1 ? Std.string(v.num) : v.num + "/" + v.den;
	}

	function nextHand() {
		var hand:Array<Value>;
		do {
			var deck = CardKit.shuffledDeck();
			hand = [];
			for (i in 0...4) {
				var c = deck[i];
				var r = CardKit.rankOf(c);
				hand.push({num: r, den: 1, card: c, expr: Std.string(r)});
			}
		} while (solve(hand) == null);
		dealt = hand;
		retry();
		message.text = "点一张牌，再点运算符，然后点另一张牌";
	}

	function retry() {
		slots = dealt.copy();
		history = [];
		selected = -1;
		op = -1;
		finished = false;
		message.text = "用这四张牌算出 24";
		refresh();
	}

	function undo() {
		if (history.length == 0 || finished)
			return;
		slots = history.pop();
		selected = -1;
		op = -1;
		message.text = "已撤销一步";
		refresh();
	}

	function skip() {
		var answer = solve(dealt);
		streak = 0;
		nextHand();
		if (answer != null)
			message.text = "上一题的一种解法：" + answer + " = 24";
	}

	function restartGame() {
		score = 0;
		solved = 0;
		streak = 0;
		nextHand();
	}

	function chooseOp(index:Int) {
		if (finished)
			return;
		if (selected < 0) {
			message.text = "先选一张牌，再选运算符";
			return;
		}
		op = op == index ? -1 : index;
		refresh();
	}

	function clickSlot(index:Int) {
		if (finished || slots[index] == null)
			return;
		if (selected < 0 || op < 0) {
			selected = selected == index ? -1 : index;
			refresh();
			return;
		}
		if (index == selected) {
			selected = -1;
			op = -1;
			refresh();
			return;
		}
		var v = combine(slots[selected], slots[index], op);
		if (v == null) {
			message.text = "不能除以零";
			return;
		}
		history.push(slots.copy());
		slots[selected] = null;
		slots[index] = v;
		selected = -1;
		op = -1;
		var left = [for (s in slots) if (s != null) s];
		if (left.length == 1) {
			if (v.num == 24 && v.den == 1) {
				finished = true;
				streak++;
				solved++;
				score += 10 + (streak - 1) * 2;
				message.text = "算对了！" + v.expr + " = 24";
				haxe.Timer.delay(nextHand, 1800);
			} else {
				message.text = "结果是 " + text(v) + "，不是 24。点“撤销”或“重来”再试";
			}
		} else {
			message.text = v.expr + " = " + text(v);
		}
		refresh();
	}

	function refresh() {
		scoreText.text = "得分：" + score + "　已解：" + solved + "　连对：" + streak;
		paintOps();
		while (cardLayer.numChildren > 0)
			cardLayer.removeChildAt(0);
		for (i in 0...4) {
			var v = slots[i];
			var x = 104 + i * 112;
			var y = 150;
			if (v == null) {
				var empty = new Sprite();
				empty.graphics.lineStyle(2, 0xffffff, 0.3);
				empty.graphics.beginFill(0x000000, 0.12);
				empty.graphics.drawRoundRect(0, 0, CW, CH, 12, 12);
				empty.graphics.endFill();
				empty.x = x;
				empty.y = y;
				cardLayer.addChild(empty);
				continue;
			}
			var sp = v.card >= 0 ? CardKit.makeCard(v.card, true, CW, CH) : valueTile(v);
			if (i == selected) {
				// A drawn frame rather than a filter: every renderer shows it.
				var glow = new Sprite();
				glow.graphics.beginFill(0xffd54a);
				glow.graphics.drawRoundRect(-6, -6, CW + 12, CH + 12, 20, 20);
				glow.graphics.endFill();
				glow.x = x;
				glow.y = y - 12;
				cardLayer.addChild(glow);
				y -= 12;
			}
			sp.x = x;
			sp.y = y;
			sp.buttonMode = true;
			var slot = i;
			sp.addEventListener(MouseEvent.CLICK, function(_) clickSlot(slot));
			cardLayer.addChild(sp);
		}
	}

	function valueTile(v:Value):Sprite {
		var sp = new Sprite();
		sp.mouseChildren = false;
		var g = sp.graphics;
		g.lineStyle(1, 0x8a8a8a);
		g.beginFill(0xfff6d8);
		g.drawRoundRect(0, 0, CW, CH, 12, 12);
		g.endFill();
		var t = text(v);
		var tf = CardKit.centredLabel(t, t.length > 4 ? 24 : 38, CW, 0x5a3a00, true);
		tf.y = (CH - tf.height) / 2;
		sp.addChild(tf);
		sp.filters = [new DropShadowFilter(3, 60, 0, 0.35, 5, 5, 1, 1)];
		return sp;
	}
}
