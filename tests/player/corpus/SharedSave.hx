import flash.display.Shape;
import flash.display.Sprite;
import flash.events.KeyboardEvent;
import flash.net.SharedObject;

// Saves as many games keep them: SharedObject "savedata" on the path "/", a name every other game
// may use too. The top band (640 x 80) shows the saved count: none red, 1 green, more purple. S adds
// one and flushes.
class SharedSave extends Sprite {
	static var COLOURS = [0xd03030, 0x30b040, 0x8040c0];

	var band:Shape;

	static function main() {
		flash.Lib.current.addChild(new SharedSave());
	}

	function new() {
		super();
		graphics.beginFill(0x000000);
		graphics.drawRect(0, 0, 640, 480);
		graphics.endFill();
		band = new Shape();
		addChild(band);
		show();
		flash.Lib.current.stage.addEventListener(KeyboardEvent.KEY_DOWN, function(e:KeyboardEvent) {
			if (e.keyCode != 83)
				return;
			var saved = SharedObject.getLocal("savedata", "/");
			saved.data.count = count() + 1;
			saved.flush();
			show();
		});
	}

	function count():Int {
		var saved = SharedObject.getLocal("savedata", "/");
		return saved.data.count == null ? 0 : saved.data.count;
	}

	function show() {
		var n = count();
		band.graphics.clear();
		band.graphics.beginFill(COLOURS[n < 2 ? n : 2]);
		band.graphics.drawRect(0, 0, 640, 80);
		band.graphics.endFill();
	}
}
