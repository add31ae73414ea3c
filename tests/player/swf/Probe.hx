import flash.display.Sprite;
import flash.display.StageDisplayState;
import flash.events.KeyboardEvent;
import flash.events.MouseEvent;
import flash.net.SharedObject;
import flash.net.URLRequest;
import flash.text.TextField;
import flash.text.TextFormat;

// A test movie for the player: counts its starts in a saved object, follows a link on a click
// (left half "_self", right half "_blank"), asks for fullscreen on "F" and leaves it on "G".
class Probe extends Sprite {
	static inline var LINK = "http://127.0.0.1:9/probe-link";

	var label:TextField;

	static function main() {
		flash.Lib.current.addChild(new Probe());
	}

	function new() {
		super();
		graphics.beginFill(0x2d6cdf);
		graphics.drawRect(0, 0, 640, 480);
		graphics.endFill();
		graphics.beginFill(0xf2c230);
		graphics.drawCircle(320, 240, 120);
		graphics.endFill();
		label = new TextField();
		label.defaultTextFormat = new TextFormat("_sans", 28, 0xffffff);
		label.width = 600;
		label.x = 20;
		label.y = 20;
		addChild(label);
		var starts = 1;
		try {
			var saved = SharedObject.getLocal("probe");
			if (saved.data.starts != null)
				starts = saved.data.starts + 1;
			saved.data.starts = starts;
			saved.flush();
		} catch (e:Dynamic) {}
		label.text = "starts " + starts;
		var stage = flash.Lib.current.stage;
		stage.addEventListener(MouseEvent.CLICK, function(e:MouseEvent) {
			flash.Lib.getURL(new URLRequest(LINK), e.stageX < 320 ? "_self" : "_blank");
		});
		stage.addEventListener(KeyboardEvent.KEY_DOWN, function(e:KeyboardEvent) {
			if (e.keyCode == 70)
				stage.displayState = StageDisplayState.FULL_SCREEN;
			else if (e.keyCode == 71)
				stage.displayState = StageDisplayState.NORMAL;
			label.text = "key " + e.keyCode;
		});
	}
}
