import flash.display.Shape;
import flash.display.Sprite;
import flash.display.StageDisplayState;
import flash.events.Event;
import flash.events.KeyboardEvent;
import flash.events.MouseEvent;
import flash.external.ExternalInterface;
import flash.net.SharedObject;
import flash.net.URLRequest;
import flash.text.TextField;
import flash.text.TextFormat;

// A test movie for the player (640 x 480). It reads its saved object "probe" at start and shows the
// count it holds as the colour of the top band (none: red, 1: green, 2: purple, more: orange) and as
// text; it writes nothing by itself. Four buttons along the bottom, each 120 x 80 at y 380:
//   SAVE   (x 20)  adds one to the count and flushes it, then shows it again;
//   FULL   (x 180) asks for fullscreen;
//   _self  (x 340) and _blank (x 500) follow a link with that target.
// Four more at y 280 ask what a game must not get:
//   js:    (x 20)  follows "javascript:" links aimed at its own window and a new one, which would
//                  set window.tembriskHijacked in the page to "self" or "blank";
//   call   (x 180) asks ExternalInterface to run a function that would set it to "call";
//   page   (x 340) sends its own window to the page that hosts it ("player.html");
//   late   (x 500) follows a "_self" link 2.5 s later, long after the click.
// Keys: S saves, F asks for fullscreen, G leaves it. A small square crosses the screen every frame,
// so a picture taken twice tells whether the movie runs.
class Probe extends Sprite {
	static inline var LINK = "http://127.0.0.1:9/x";
	static var COLOURS = [0xd03030, 0x30b040, 0x8040c0, 0xe08020];

	var band:Shape;
	var label:TextField;
	var runner:Shape;
	var count = 0;

	static function main() {
		flash.Lib.current.addChild(new Probe());
	}

	function new() {
		super();
		graphics.beginFill(0x2d6cdf);
		graphics.drawRect(0, 0, 640, 480);
		graphics.endFill();
		band = new Shape();
		addChild(band);
		label = text(28, 20, 20, 600);
		runner = new Shape();
		runner.graphics.beginFill(0xffffff);
		runner.graphics.drawRect(0, 0, 24, 24);
		runner.graphics.endFill();
		runner.y = 100;
		addChild(runner);
		button("SAVE", 20, save);
		button("FULL", 180, function() stage.displayState = StageDisplayState.FULL_SCREEN);
		button("_self", 340, function() follow("_self"));
		button("_blank", 500, function() follow("_blank"));
		button("js:", 20, hijackByLink, 280);
		button("call", 180, hijackByCall, 280);
		button("page", 340, function() flash.Lib.getURL(new URLRequest("player.html"), "_self"), 280);
		button("late", 500, function() haxe.Timer.delay(function() follow("_self", "late"), 2500), 280);
		count = readCount();
		show();
		addEventListener(Event.ENTER_FRAME, function(_) runner.x = (runner.x + 8) % 616);
		var stage = flash.Lib.current.stage;
		stage.addEventListener(KeyboardEvent.KEY_DOWN, function(e:KeyboardEvent) {
			if (e.keyCode == 83)
				save();
			else if (e.keyCode == 70)
				stage.displayState = StageDisplayState.FULL_SCREEN;
			else if (e.keyCode == 71)
				stage.displayState = StageDisplayState.NORMAL;
		});
	}

	function text(size:Int, x:Float, y:Float, width:Float):TextField {
		var field = new TextField();
		field.defaultTextFormat = new TextFormat("_sans", size, 0xffffff);
		field.selectable = false;
		field.mouseEnabled = false;
		field.width = width;
		field.x = x;
		field.y = y;
		addChild(field);
		return field;
	}

	function button(name:String, x:Float, pressed:Void->Void, y:Float = 380) {
		var b = new Sprite();
		b.graphics.beginFill(0x183a78);
		b.graphics.drawRect(0, 0, 120, 80);
		b.graphics.endFill();
		b.x = x;
		b.y = y;
		b.buttonMode = true;
		b.addEventListener(MouseEvent.CLICK, function(_) pressed());
		addChild(b);
		text(22, x + 12, y + 24, 100).text = name;
	}

	function readCount():Int {
		try {
			var saved = SharedObject.getLocal("probe");
			if (saved.data.count != null)
				return saved.data.count;
		} catch (e:Dynamic) {}
		return 0;
	}

	function save() {
		try {
			var saved = SharedObject.getLocal("probe");
			saved.data.count = count + 1;
			saved.flush();
			count = readCount();
		} catch (e:Dynamic) {
			label.text = "save failed: " + e;
			return;
		}
		show();
	}

	function show() {
		band.graphics.clear();
		band.graphics.beginFill(COLOURS[count < 3 ? count : 3]);
		band.graphics.drawRect(0, 0, 640, 80);
		band.graphics.endFill();
		label.text = count == 0 ? "no save" : "saved count " + count;
	}

	function follow(target:String, ?name:String) {
		flash.Lib.getURL(new URLRequest(LINK + "?target=" + (name == null ? target : name)), target);
	}

	function hijackByLink() {
		flash.Lib.getURL(new URLRequest("javascript:void(window.tembriskHijacked='self')"), "_self");
		flash.Lib.getURL(new URLRequest("javascript:void(opener.tembriskHijacked='blank')"), "_blank");
	}

	function hijackByCall() {
		try {
			ExternalInterface.call("function() { window.tembriskHijacked = 'call'; }");
		} catch (e:Dynamic) {}
	}
}
