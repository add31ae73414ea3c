import flash.display.Sprite;
import flash.text.TextField;
import flash.text.TextFormatAlign;

// 二十一点: the player against the dealer. The dealer draws to 16 and stands on every 17;
// a natural pays 3 to 2, a push returns the bet, doubling takes exactly one more card.
class Blackjack extends Sprite {
	static inline var START_CHIPS = 1000;
	static var BETS = [50, 100, 200, 500];

	var deck:Array<Int> = [];
	var player:Array<Int> = [];
	var dealer:Array<Int> = [];
	var chips = START_CHIPS;
	var betIndex = 1;
	var stake = 0;
	var inHand = false;
	var holeHidden = false;

	var cardLayer:Sprite;
	var chipsText:TextField;
	var betText:TextField;
	var dealerText:TextField;
	var playerText:TextField;
	var message:TextField;
	var dealButton:Sprite;
	var hitButton:Sprite;
	var standButton:Sprite;
	var doubleButton:Sprite;
	var betButton:Sprite;

	static function main() {
		CardKit.centreStage();
		flash.Lib.current.addChild(new Blackjack());
	}

	function new() {
		super();
		CardKit.drawTable(graphics);
		CardKit.drawPanel(graphics, 14, 12, 612, 40);
		var title = CardKit.label("二十一点", 22, 0xffe28a, true);
		title.x = 26;
		title.y = 16;
		addChild(title);
		chipsText = CardKit.label("", 17, 0xffffff, true);
		chipsText.x = 330;
		chipsText.y = 20;
		addChild(chipsText);
		betText = CardKit.label("", 17, 0xffffff, true);
		betText.x = 490;
		betText.y = 20;
		addChild(betText);

		var dealerTitle = CardKit.label("庄家", 16, 0xd8f0dc, true);
		dealerTitle.x = 40;
		dealerTitle.y = 72;
		addChild(dealerTitle);
		dealerText = CardKit.label("", 15, 0xffffff);
		dealerText.x = 40;
		dealerText.y = 98;
		addChild(dealerText);
		var playerTitle = CardKit.label("玩家", 16, 0xd8f0dc, true);
		playerTitle.x = 40;
		playerTitle.y = 262;
		addChild(playerTitle);
		playerText = CardKit.label("", 15, 0xffffff);
		playerText.x = 40;
		playerText.y = 288;
		addChild(playerText);

		cardLayer = new Sprite();
		addChild(cardLayer);
		message = CardKit.centredLabel("", 24, 640, 0xffe28a);
		message.y = 206;
		addChild(message);

		dealButton = CardKit.makeButton("发牌", 86, 38, deal);
		hitButton = CardKit.makeButton("要牌", 86, 38, hit);
		standButton = CardKit.makeButton("停牌", 86, 38, stand);
		doubleButton = CardKit.makeButton("加倍", 86, 38, doubleDown);
		betButton = CardKit.makeButton("换注", 76, 38, nextBet, 0x9ccf5a);
		var restart = CardKit.makeButton("重新开始", 104, 38, restartGame, 0xd9694a);
		var row:Array<Sprite> = [dealButton, hitButton, standButton, doubleButton, betButton, restart];
		var x = 24.0;
		for (b in row) {
			b.x = x;
			b.y = 424;
			addChild(b);
			x += b.width + 10;
		}
		deal();
	}

	static function handValue(hand:Array<Int>):Int {
		var total = 0;
		var aces = 0;
		for (c in hand) {
			var r = CardKit.rankOf(c);
			total += r > 10 ? 10 : r;
			if (r == 1)
				aces++;
		}
		if (aces > 0 && total + 10 <= 21)
			total += 10;
		return total;
	}

	static function isNatural(hand:Array<Int>):Bool {
		return hand.length == 2 && handValue(hand) == 21;
	}

	function draw():Int {
		if (deck.length == 0)
			deck = CardKit.shuffledDeck();
		return deck.pop();
	}

	function deal() {
		if (inHand)
			return;
		var bet = BETS[betIndex];
		while (bet > chips && betIndex > 0) {
			betIndex--;
			bet = BETS[betIndex];
		}
		if (chips < bet) {
			message.text = "筹码输光了，点“重新开始”再来一局";
			refresh();
			return;
		}
		if (deck.length < 15) {
			deck = CardKit.shuffledDeck();
		}
		chips -= bet;
		stake = bet;
		player = [draw(), draw()];
		dealer = [draw(), draw()];
		holeHidden = true;
		inHand = true;
		message.text = "";
		if (isNatural(player) || isNatural(dealer)) {
			settle();
		} else {
			message.text = "要牌还是停牌？";
			refresh();
		}
	}

	function hit() {
		if (!inHand)
			return;
		player.push(draw());
		message.text = "";
		var v = handValue(player);
		if (v > 21) {
			settle();
		} else if (v == 21) {
			stand();
		} else {
			refresh();
		}
	}

	function stand() {
		if (!inHand)
			return;
		holeHidden = false;
		while (handValue(dealer) < 17)
			dealer.push(draw());
		settle();
	}

	function doubleDown() {
		if (!inHand || player.length != 2 || chips < stake)
			return;
		chips -= stake;
		stake *= 2;
		player.push(draw());
		if (handValue(player) > 21) {
			settle();
		} else {
			stand();
		}
	}

	function settle() {
		inHand = false;
		holeHidden = false;
		var p = handValue(player);
		var d = handValue(dealer);
		var text:String;
		if (isNatural(player) && !isNatural(dealer)) {
			var win = stake + Std.int(stake * 3 / 2);
			chips += win;
			text = "二十一点！赢得 " + (win - stake);
		} else if (isNatural(dealer) && !isNatural(player)) {
			text = "庄家二十一点，你输了 " + stake;
		} else if (p > 21) {
			text = "爆牌了！输掉 " + stake;
		} else if (d > 21) {
			chips += stake * 2;
			text = "庄家爆牌，你赢了 " + stake;
		} else if (p > d) {
			chips += stake * 2;
			text = "你赢了！赢得 " + stake;
		} else if (p < d) {
			text = "庄家赢了，输掉 " + stake;
		} else {
			chips += stake;
			text = "平局，退还下注";
		}
		if (chips < BETS[0])
			text += "　筹码不足，请重新开始";
		message.text = text;
		refresh();
	}

	function nextBet() {
		if (inHand)
			return;
		betIndex = (betIndex + 1) % BETS.length;
		refresh();
	}

	function restartGame() {
		chips = START_CHIPS;
		betIndex = 1;
		inHand = false;
		deck = CardKit.shuffledDeck();
		deal();
	}

	function refresh() {
		chipsText.text = "筹码：" + chips;
		betText.text = "下注：" + (inHand ? stake : BETS[betIndex]);
		while (cardLayer.numChildren > 0)
			cardLayer.removeChildAt(0);
		layoutHand(dealer, 100, holeHidden);
		layoutHand(player, 290, false);
		if (dealer.length == 0) {
			dealerText.text = "";
		} else if (holeHidden) {
			dealerText.text = "点数：" + handValue([dealer[0]]) + " + ?";
		} else {
			dealerText.text = "点数：" + handValue(dealer);
		}
		playerText.text = player.length == 0 ? "" : "点数：" + handValue(player);
		CardKit.setEnabled(dealButton, !inHand && chips >= BETS[0]);
		CardKit.setEnabled(hitButton, inHand);
		CardKit.setEnabled(standButton, inHand);
		CardKit.setEnabled(doubleButton, inHand && player.length == 2 && chips >= stake);
		CardKit.setEnabled(betButton, !inHand);
	}

	function layoutHand(hand:Array<Int>, y:Float, hideSecond:Bool) {
		var step = hand.length > 6 ? 44.0 : 62.0;
		var x = 150.0;
		for (i in 0...hand.length) {
			var card = CardKit.makeCard(hand[i], !(hideSecond && i == 1));
			card.x = x + i * step;
			card.y = y;
			cardLayer.addChild(card);
		}
	}
}
