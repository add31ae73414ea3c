import flash.display.Shape;
import flash.display.Sprite;
import flash.events.Event;
import flash.text.TextField;
import flash.text.TextFieldType;
import flash.text.TextFormat;

// A name field as games ask for one: an input text field (x 20, y 20, 600 x 60, white, _sans 28 px)
// with the keyboard focus from the start. Below it (y 200, 24 high, from x 20) a green bar 20 px wide
// per character typed, so a test reads the field's length from the picture. The stage is black.
class Typing extends Sprite {
	static function main() {
		flash.Lib.current.addChild(new Typing());
	}

	function new() {
		super();
		graphics.beginFill(0x000000);
		graphics.drawRect(0, 0, 640, 480);
		graphics.endFill();
		var field = new TextField();
		field.type = TextFieldType.INPUT;
		field.defaultTextFormat = new TextFormat("_sans", 28, 0x000000);
		field.background = true;
		field.backgroundColor = 0xffffff;
		field.x = 20;
		field.y = 20;
		field.width = 600;
		field.height = 60;
		addChild(field);
		var bar = new Shape();
		addChild(bar);
		flash.Lib.current.stage.focus = field;
		addEventListener(Event.ENTER_FRAME, function(_) {
			bar.graphics.clear();
			bar.graphics.beginFill(0x30c040);
			bar.graphics.drawRect(20, 200, 20 * field.text.length, 24);
			bar.graphics.endFill();
		});
	}
}
