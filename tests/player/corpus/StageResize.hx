import flash.display.Sprite;
import flash.display.StageAlign;
import flash.display.StageScaleMode;
import flash.events.Event;

// A movie that lays itself out to the window, as many games do: no scaling, anchored top left, and
// on every RESIZE it fills the whole stage blue with a green 40 x 40 square in its bottom right corner.
class StageResize extends Sprite {
	static function main() {
		flash.Lib.current.addChild(new StageResize());
	}

	function new() {
		super();
		var stage = flash.Lib.current.stage;
		stage.scaleMode = StageScaleMode.NO_SCALE;
		stage.align = StageAlign.TOP_LEFT;
		stage.addEventListener(Event.RESIZE, function(_) draw());
		draw();
	}

	function draw() {
		var stage = flash.Lib.current.stage;
		var w = stage.stageWidth;
		var h = stage.stageHeight;
		graphics.clear();
		graphics.beginFill(0x2050c0);
		graphics.drawRect(0, 0, w, h);
		graphics.endFill();
		graphics.beginFill(0x30c040);
		graphics.drawRect(w - 40, h - 40, 40, 40);
		graphics.endFill();
	}
}
