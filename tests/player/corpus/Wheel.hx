import flash.display.Shape;
import flash.display.Sprite;
import flash.events.MouseEvent;

// The mouse wheel, as a list or a zoom reads it: each notch up widens the green bar (y 200, 40 high,
// from x 20) by 40 px, each notch down narrows it; it starts 40 wide. The stage is black (640 x 480).
class Wheel extends Sprite {
	var notches = 1;
	var bar:Shape;

	static function main() {
		flash.Lib.current.addChild(new Wheel());
	}

	function new() {
		super();
		graphics.beginFill(0x000000);
		graphics.drawRect(0, 0, 640, 480);
		graphics.endFill();
		bar = new Shape();
		addChild(bar);
		draw();
		flash.Lib.current.stage.addEventListener(MouseEvent.MOUSE_WHEEL, function(e:MouseEvent) {
			if (e.delta == 0)
				return;
			notches = Std.int(Math.max(0, Math.min(14, notches + (e.delta > 0 ? 1 : -1))));
			draw();
		});
	}

	function draw() {
		bar.graphics.clear();
		bar.graphics.beginFill(0x30c040);
		bar.graphics.drawRect(20, 200, 40 * notches, 40);
		bar.graphics.endFill();
	}
}
