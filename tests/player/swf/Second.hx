import flash.display.Sprite;

// The second movie TwoFiles loads: it paints the right band (320..640 x 0..100) blue.
class Second extends Sprite {
	static function main() {
		flash.Lib.current.addChild(new Second());
	}

	function new() {
		super();
		graphics.beginFill(0x2040e0);
		graphics.drawRect(320, 0, 320, 100);
		graphics.endFill();
	}
}
