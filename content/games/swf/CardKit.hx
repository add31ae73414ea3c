import flash.display.GradientType;
import flash.display.Graphics;
import flash.display.Sprite;
import flash.events.MouseEvent;
import flash.filters.DropShadowFilter;
import flash.geom.Matrix;
import flash.text.TextField;
import flash.text.TextFieldAutoSize;
import flash.text.TextFormat;
import flash.text.TextFormatAlign;

// Drawing and deck helpers shared by the card games. Everything is vector graphics and device
// text, so the movies stay a few kilobytes and scale cleanly in any window size.
//
// A card is an Int 0..51: suit = card / 13 (0 spades, 1 hearts, 2 diamonds, 3 clubs),
// rank = card % 13 + 1 (1 ace .. 13 king).
class CardKit {
	public static inline var STAGE_W = 640;
	public static inline var STAGE_H = 480;
	public static inline var CARD_W = 72;
	public static inline var CARD_H = 100;

	static var RANK_NAMES = ["A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"];

	// Device fonts only: a face with Chinese glyphs, so Latin and Chinese text look alike; a player
	// without it falls back to its default sans face.
	public static inline var FONT = "Noto Sans CJK SC";

	// The Haxe start-up code pins the stage to the top left corner; a game box wants the table
	// centred and scaled to the window, with bars where the window's shape differs.
	public static function centreStage():Void {
		var stage = flash.Lib.current.stage;
		if (stage != null) {
			stage.align = cast "";
			stage.scaleMode = flash.display.StageScaleMode.SHOW_ALL;
		}
	}

	public static inline function suitOf(card:Int):Int {
		return Std.int(card / 13);
	}

	public static inline function rankOf(card:Int):Int {
		return card % 13 + 1;
	}

	public static function rankName(rank:Int):String {
		return RANK_NAMES[rank - 1];
	}

	public static function isRed(suit:Int):Bool {
		return suit == 1 || suit == 2;
	}

	public static function shuffledDeck():Array<Int> {
		var deck = [for (i in 0...52) i];
		var i = deck.length - 1;
		while (i > 0) {
			var j = Std.random(i + 1);
			var t = deck[i];
			deck[i] = deck[j];
			deck[j] = t;
			i--;
		}
		return deck;
	}

	// The felt: a soft radial light over dark green, with a thin wooden rim.
	public static function drawTable(g:Graphics):Void {
		var m = new Matrix();
		m.createGradientBox(STAGE_W * 1.3, STAGE_H * 1.3, 0, -STAGE_W * 0.15, -STAGE_H * 0.2);
		g.beginGradientFill(GradientType.RADIAL, [0x3a9a5c, 0x1f6b3c, 0x123f24], [1, 1, 1], [0, 150, 255], m);
		g.drawRect(0, 0, STAGE_W, STAGE_H);
		g.endFill();
		g.lineStyle(6, 0x6b4423, 1);
		g.drawRect(3, 3, STAGE_W - 6, STAGE_H - 6);
		g.lineStyle(1, 0xc9a45c, 0.8);
		g.drawRect(7, 7, STAGE_W - 14, STAGE_H - 14);
		g.lineStyle();
	}

	public static function label(text:String, size:Int, color:Int = 0xffffff, bold:Bool = false,
			align:TextFormatAlign = null):TextField {
		var tf = new TextField();
		var fmt = new TextFormat(FONT, size, color, bold);
		fmt.align = align == null ? TextFormatAlign.LEFT : align;
		tf.defaultTextFormat = fmt;
		tf.selectable = false;
		tf.mouseEnabled = false;
		tf.autoSize = align == TextFormatAlign.CENTER ? TextFieldAutoSize.CENTER : TextFieldAutoSize.LEFT;
		tf.text = text;
		return tf;
	}

	// A label whose text is centred in a box of the given width, for messages that change.
	public static function centredLabel(text:String, size:Int, width:Float, color:Int = 0xffffff, bold:Bool = true):TextField {
		var tf = new TextField();
		var fmt = new TextFormat(FONT, size, color, bold);
		fmt.align = TextFormatAlign.CENTER;
		tf.defaultTextFormat = fmt;
		tf.selectable = false;
		tf.mouseEnabled = false;
		tf.width = width;
		tf.height = size + 14;
		tf.text = text;
		return tf;
	}

	public static function drawSuit(g:Graphics, suit:Int, cx:Float, cy:Float, size:Float):Void {
		var color = isRed(suit) ? 0xd0202a : 0x1a1a1a;
		var s = size;
		switch (suit) {
			case 1: // heart
				g.beginFill(color);
				heartPath(g, cx, cy, s, 1);
				g.endFill();
			case 2: // diamond
				g.beginFill(color);
				g.moveTo(cx, cy - 0.52 * s);
				g.curveTo(cx + 0.12 * s, cy - 0.14 * s, cx + 0.4 * s, cy);
				g.curveTo(cx + 0.12 * s, cy + 0.14 * s, cx, cy + 0.52 * s);
				g.curveTo(cx - 0.12 * s, cy + 0.14 * s, cx - 0.4 * s, cy);
				g.curveTo(cx - 0.12 * s, cy - 0.14 * s, cx, cy - 0.52 * s);
				g.endFill();
			case 0: // spade: an upside-down heart on a flared stem
				g.beginFill(color);
				heartPath(g, cx, cy - 0.06 * s, s * 0.92, -1);
				g.endFill();
				stem(g, color, cx, cy, s);
			default: // club: three leaves on a flared stem
				var r = 0.21 * s;
				g.beginFill(color);
				g.drawCircle(cx, cy - 0.24 * s, r);
				g.endFill();
				g.beginFill(color);
				g.drawCircle(cx - 0.24 * s, cy + 0.06 * s, r);
				g.endFill();
				g.beginFill(color);
				g.drawCircle(cx + 0.24 * s, cy + 0.06 * s, r);
				g.endFill();
				g.beginFill(color);
				g.drawCircle(cx, cy, r * 0.7);
				g.endFill();
				stem(g, color, cx, cy, s);
		}
	}

	// dir 1 draws the point downwards (heart), -1 upwards (the body of a spade).
	static function heartPath(g:Graphics, cx:Float, cy:Float, s:Float, dir:Float):Void {
		inline function px(x:Float):Float return cx + x * s;
		inline function py(y:Float):Float return cy + y * s * dir;
		g.moveTo(px(0), py(0.5));
		g.curveTo(px(-0.52), py(0.08), px(-0.5), py(-0.18));
		g.curveTo(px(-0.48), py(-0.5), px(-0.24), py(-0.5));
		g.curveTo(px(-0.04), py(-0.5), px(0), py(-0.28));
		g.curveTo(px(0.04), py(-0.5), px(0.24), py(-0.5));
		g.curveTo(px(0.48), py(-0.5), px(0.5), py(-0.18));
		g.curveTo(px(0.52), py(0.08), px(0), py(0.5));
	}

	static function stem(g:Graphics, color:Int, cx:Float, cy:Float, s:Float):Void {
		g.beginFill(color);
		g.moveTo(cx - 0.05 * s, cy + 0.1 * s);
		g.curveTo(cx - 0.04 * s, cy + 0.42 * s, cx - 0.2 * s, cy + 0.52 * s);
		g.lineTo(cx + 0.2 * s, cy + 0.52 * s);
		g.curveTo(cx + 0.04 * s, cy + 0.42 * s, cx + 0.05 * s, cy + 0.1 * s);
		g.endFill();
	}

	static function cardShape(g:Graphics, w:Float, h:Float, fill:Int):Void {
		g.lineStyle(1, 0x8a8a8a, 1);
		g.beginFill(fill);
		g.drawRoundRect(0, 0, w, h, 12, 12);
		g.endFill();
		g.lineStyle();
	}

	// A face-up or face-down card of size w x h, its origin at the top-left corner.
	public static function makeCard(card:Int, faceUp:Bool, w:Float = CARD_W, h:Float = CARD_H):Sprite {
		var sp = new Sprite();
		sp.mouseChildren = false;
		sp.filters = [new DropShadowFilter(3, 60, 0x000000, 0.35, 5, 5, 1, 1)];
		if (!faceUp) {
			drawBack(sp.graphics, w, h);
			return sp;
		}
		var g = sp.graphics;
		cardShape(g, w, h, 0xffffff);
		var suit = suitOf(card);
		var rank = rankOf(card);
		var color = isRed(suit) ? 0xd0202a : 0x1a1a1a;
		var corner = Math.max(12, Std.int(w * 0.2));
		var tl = label(rankName(rank), Std.int(corner), color, true);
		tl.x = 3;
		tl.y = 0;
		sp.addChild(tl);
		drawSuit(g, suit, 3 + corner * 0.5 + 1, corner * 1.25 + 9, corner * 0.75);
		var br = label(rankName(rank), Std.int(corner), color, true);
		br.x = w - br.width - 3;
		br.y = h - br.height;
		sp.addChild(br);
		drawSuit(g, suit, w - 4 - corner * 0.5, h - corner * 1.25 - 10, corner * 0.75);
		if (rank > 10) {
			// Court cards: a framed panel with the letter and its suit.
			g.lineStyle(1, color, 0.6);
			g.beginFill(isRed(suit) ? 0xfff1e6 : 0xeef2fb);
			g.drawRoundRect(w * 0.24, h * 0.2, w * 0.52, h * 0.6, 8, 8);
			g.endFill();
			g.lineStyle();
			var big = label(rankName(rank), Std.int(h * 0.26), color, true);
			big.x = (w - big.width) / 2;
			big.y = h * 0.2;
			sp.addChild(big);
			drawSuit(g, suit, w / 2, h * 0.64, w * 0.24);
		} else {
			drawSuit(g, suit, w / 2, h / 2, w * 0.42);
		}
		return sp;
	}

	public static function drawBack(g:Graphics, w:Float, h:Float):Void {
		cardShape(g, w, h, 0xffffff);
		var m = new Matrix();
		m.createGradientBox(w, h, Math.PI / 4, 0, 0);
		g.beginGradientFill(GradientType.LINEAR, [0x2a4fa8, 0x16306e], [1, 1], [0, 255], m);
		g.drawRoundRect(4, 4, w - 8, h - 8, 8, 8);
		g.endFill();
		g.lineStyle(1, 0x9fb6ea, 0.55);
		var step = 9.0;
		var d = -h;
		while (d < w) {
			var x0 = Math.max(5, d + 5);
			var y0 = x0 - d;
			var x1 = Math.min(w - 5, d + h - 5);
			var y1 = x1 - d;
			if (y0 >= 5 && y1 <= h - 5 && x1 > x0) {
				g.moveTo(x0, y0);
				g.lineTo(x1, y1);
			}
			d += step;
		}
		g.lineStyle(2, 0xe8c970, 1);
		g.drawRoundRect(8, 8, w - 16, h - 16, 6, 6);
		g.lineStyle();
	}

	// A rounded button with a text label; enabled buttons glow under the pointer.
	public static function makeButton(text:String, w:Float, h:Float, onClick:Void->Void, color:Int = 0xe0a526):Sprite {
		var b = new Sprite();
		b.buttonMode = true;
		b.useHandCursor = true;
		b.mouseChildren = false;
		var paint = function(hover:Bool) {
			var g = b.graphics;
			g.clear();
			var m = new Matrix();
			m.createGradientBox(w, h, Math.PI / 2, 0, 0);
			var top = hover ? lighten(color, 50) : lighten(color, 25);
			g.lineStyle(1, darken(color, 70), 1);
			g.beginGradientFill(GradientType.LINEAR, [top, darken(color, 30)], [1, 1], [0, 255], m);
			g.drawRoundRect(0, 0, w, h, 14, 14);
			g.endFill();
		};
		paint(false);
		var tf = centredLabel(text, Std.int(h * 0.45), w, 0x3a2200, true);
		tf.y = (h - tf.height) / 2 + 1;
		b.addChild(tf);
		b.filters = [new DropShadowFilter(2, 70, 0x000000, 0.4, 4, 4, 1, 1)];
		b.addEventListener(MouseEvent.ROLL_OVER, function(_) paint(true));
		b.addEventListener(MouseEvent.ROLL_OUT, function(_) paint(false));
		b.addEventListener(MouseEvent.CLICK, function(_) {
			if (b.alpha >= 1)
				onClick();
		});
		return b;
	}

	public static function setEnabled(b:Sprite, on:Bool):Void {
		b.alpha = on ? 1 : 0.4;
		b.buttonMode = on;
		b.useHandCursor = on;
	}

	// A dark translucent plate under the score line.
	public static function drawPanel(g:Graphics, x:Float, y:Float, w:Float, h:Float):Void {
		g.lineStyle(1, 0xc9a45c, 0.7);
		g.beginFill(0x000000, 0.28);
		g.drawRoundRect(x, y, w, h, 14, 14);
		g.endFill();
		g.lineStyle();
	}

	static function lighten(c:Int, by:Int):Int {
		return channel(c >> 16, by) << 16 | channel(c >> 8, by) << 8 | channel(c, by);
	}

	static function darken(c:Int, by:Int):Int {
		return channel(c >> 16, -by) << 16 | channel(c >> 8, -by) << 8 | channel(c, -by);
	}

	static function channel(v:Int, by:Int):Int {
		var x = (v & 0xff) + by;
		return x < 0 ? 0 : (x > 255 ? 255 : x);
	}
}
