import flash.display.Loader;
import flash.display.Shape;
import flash.display.Sprite;
import flash.events.Event;
import flash.events.IOErrorEvent;
import flash.events.SecurityErrorEvent;
import flash.net.URLLoader;
import flash.net.URLRequest;

// A test movie made of several files (640 x 480): at start it reads "levels/one.txt" with a
// URLLoader and loads the second movie "parts/second.swf" with a Loader, both relative to its own
// address (or to the player's base). Two bands along the top tell what came:
//   left  (0..320 x 0..100): grey while waiting, green when the text begins "LEVEL-ONE", orange for
//                            other text, red when the load failed;
//   right (320..640 x 0..100): grey while waiting, blue when the second movie draws itself there,
//                            red when the load failed.
class TwoFiles extends Sprite {
	static function main() {
		flash.Lib.current.addChild(new TwoFiles());
	}

	var level:Shape;
	var second:Shape;

	function new() {
		super();
		graphics.beginFill(0x202020);
		graphics.drawRect(0, 0, 640, 480);
		graphics.endFill();
		level = band(0, 0x808080);
		second = band(320, 0x808080);

		var text = new URLLoader();
		text.addEventListener(Event.COMPLETE, function(_) {
			var data = Std.string(text.data);
			paint(level, 0, StringTools.startsWith(data, "LEVEL-ONE") ? 0x30b040 : 0xe08020);
		});
		text.addEventListener(IOErrorEvent.IO_ERROR, function(_) paint(level, 0, 0xd03030));
		text.addEventListener(SecurityErrorEvent.SECURITY_ERROR, function(_) paint(level, 0, 0xd03030));
		try {
			text.load(new URLRequest("levels/one.txt"));
		} catch (e:Dynamic) {
			paint(level, 0, 0xd03030);
		}

		var movie = new Loader();
		var info = movie.contentLoaderInfo;
		info.addEventListener(IOErrorEvent.IO_ERROR, function(_) paint(second, 320, 0xd03030));
		info.addEventListener(SecurityErrorEvent.SECURITY_ERROR, function(_) paint(second, 320, 0xd03030));
		addChild(movie);
		try {
			movie.load(new URLRequest("parts/second.swf"));
		} catch (e:Dynamic) {
			paint(second, 320, 0xd03030);
		}
	}

	function band(x:Float, colour:Int):Shape {
		var shape = new Shape();
		paint(shape, x, colour);
		addChild(shape);
		return shape;
	}

	function paint(shape:Shape, x:Float, colour:Int) {
		shape.graphics.clear();
		shape.graphics.beginFill(colour);
		shape.graphics.drawRect(x, 0, 320, 100);
		shape.graphics.endFill();
	}
}
