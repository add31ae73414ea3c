import flash.display.Shape;
import flash.display.Sprite;
import flash.events.Event;
import flash.events.KeyboardEvent;

// A key held across frames, as action games read it: KEY_DOWN and KEY_UP only set a flag, and every
// frame moves the white 40 x 40 square (y 200, from x 20) 4 px right while the right arrow is held.
// The stage is black (640 x 480).
class HeldKey extends Sprite {
	var held = false;

	static function main() {
		flash.Lib.current.addChild(new HeldKey());
	}

	function new() {
		super();
		graphics.beginFill(0x000000);
		graphics.drawRect(0, 0, 640, 480);
		graphics.endFill();
		var square = new Shape();
		square.graphics.beginFill(0xffffff);
		square.graphics.drawRect(0, 0, 40, 40);
		square.graphics.endFill();
		square.x = 20;
		square.y = 200;
		addChild(square);
		var stage = flash.Lib.current.stage;
		stage.addEventListener(KeyboardEvent.KEY_DOWN, function(e:KeyboardEvent) if (e.keyCode == 39) held = true);
		stage.addEventListener(KeyboardEvent.KEY_UP, function(e:KeyboardEvent) if (e.keyCode == 39) held = false);
		addEventListener(Event.ENTER_FRAME, function(_) if (held && square.x < 580) square.x += 4);
	}
}
