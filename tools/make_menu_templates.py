#!/usr/bin/env python3
"""Writes the templates of the shop screen, its card and column, and the store
sheet (content/templates/menus) from the small helpers below.

    python3 tools/make_menu_templates.py
"""
import json, os, sys
OUT = sys.argv[1] if len(sys.argv) > 1 else 'content/templates/menus'
os.makedirs(OUT, exist_ok=True)
def rect(amin=(0.5,0.5), amax=None, pos=(0,0), size=(100,100), pivot=None):
    r={"type":"RectTransform","anchorMin":list(amin),"anchorMax":list(amax or amin),"anchoredPosition":list(pos),"sizeDelta":list(size)}
    if pivot: r["pivot"]=list(pivot)
    return r
def stretch(inset=0): return rect((0,0),(1,1),(0,0),(-2*inset,-2*inset))
def img(sprite=None,color=None,sliced=False,ray=True,aspect=False):
    c={"type":"Image"}
    if sprite: c["sprite"]=sprite
    if color: c["color"]=color
    if sliced: c["imageType"]="Sliced"
    if not ray: c["raycastTarget"]=False
    if aspect: c["preserveAspect"]=True
    return c
def text(t,size=24,color="#ffffff",bold=False,align="MiddleCenter"):
    c={"type":"Text","text":t,"fontSize":size,"alignment":align,"color":color,"raycastTarget":False,"horizontalOverflow":"Overflow"}
    if bold: c["fontStyle"]="Bold"
    return c
def lt(en,ru): return {"type":"LocalizedText","english":en,"russian":ru}
def obj(name,comps,children=None,active=True):
    o={"name":name,"layer":"UI","components":comps}
    if not active: o["active"]=False
    if children: o["children"]=children
    return o
def canvas(order):
    return [{"type":"RectTransform"},{"type":"Canvas","renderMode":"ScreenSpaceOverlay","sortingOrder":order},
            {"type":"CanvasScaler","uiScaleMode":"ScaleWithScreenSize","referenceResolution":[1280,720],"matchWidthOrHeight":0.5,
             "minPointsPerUnit":1,"minCanvasUnits":[412,412]},
            {"type":"GraphicRaycaster"}]
def write(name,o):
    with open(os.path.join(OUT,name+'.json'),'w') as f: json.dump(o,f,indent=1,ensure_ascii=False); f.write('\n')

# One card: picture, title, the price on the buy button, and the bought panel over it all.
write('ShopCard', obj('ShopCard',[rect(size=(180,196)), img('panel','#f4f1e8',sliced=True,ray=False),
   {"type":"LayoutElement","preferredWidth":180,"preferredHeight":196},
   {"type":"ShopElement","_title":"Title:Text","_buy":"Buy:Button","_icon":"Icon:Image","_price":"Buy/Price:Text","_unlockedPanel":"Bought"}],
  [obj('Icon',[rect((0.5,1),None,(0,-12),(96,96),(0.5,1)), img(ray=False,aspect=True)]),
   obj('Title',[rect((0,1),(1,1),(0,-114),(-16,30),(0.5,1)), text('',22,'#ffffff',True)]),
   obj('Buy',[rect((0.5,0),None,(0,10),(150,42),(0.5,0)), img('button','#3fa34d',sliced=True), {"type":"Button"}],
     [obj('Price',[stretch(), text('',20,'#ffffff',True)])]),
   obj('Bought',[stretch(), img('panel','#1d4d2a',sliced=True)],
     [obj('Mark',[rect((0.5,0.5),None,(0,18),(72,72)), img('bought',ray=False,aspect=True)]),
      obj('Label',[rect((0,0),(1,0),(0,16),(-16,32),(0.5,0)), text('Bought',22,'#ffffff',True), lt('Bought','Куплено')])],active=False)]))

# A column holds two cards, one above the other.
write('ShopColumn', obj('ShopColumn',[rect(size=(180,404)),
   {"type":"VerticalLayoutGroup","spacing":12,"childAlignment":"UpperCenter","childControlWidth":False,"childControlHeight":False,
    "childForceExpandWidth":False,"childForceExpandHeight":False},
   {"type":"LayoutElement","preferredWidth":180,"preferredHeight":404}]))

def tab(name,icon,en,ru,x):
    return obj(name,[rect((0.5,0.5),None,(x,0),(250,60)), img('panel','#ffffff',sliced=True), {"type":"Button"}],
      [obj('Icon',[rect((0,0.5),None,(34,0),(48,40)), img(icon,ray=False,aspect=True)]),
       obj('Label',[rect((0,0),(1,1),(26,0),(-60,0)), text(en,24,'#ffffff',True), lt(en,ru)])])
def page(name):
    return obj(name,[stretch(),
      {"type":"HorizontalLayoutGroup","spacing":14,"childAlignment":"UpperCenter","childControlWidth":False,"childControlHeight":False,
       "childForceExpandWidth":False,"childForceExpandHeight":False}])

creator=lambda content:{"_elementsCreator":{"_content":content,"_maxColumnCount":2,"_columnPrefab":"ShopColumn","_elementPrefab":"ShopCard"}}
write('ShopScreen', obj('ShopScreen', canvas(50)+[
   {"type":"ShopScreen","_tickets":creator("Panel/Pages/Tickets"),"_characters":creator("Panel/Pages/Characters"),
    "_close":"Panel/Close:Button","_ticketsView":"Panel/Balance/Value:Text","_click":"ClickSound:CreateSound"},
   {"type":"PauseWhileOpen","owner":"shop"}],
  [obj('Backdrop',[stretch(), img(color=[0.03,0.04,0.07,0.82])]),
   obj('Panel',[rect(size=(620,640)), img('panel','#24303f',sliced=True)],
    [obj('Title',[rect((0,1),(1,1),(0,-18),(-40,48),(0.5,1)), text('Shop',36,'#ffd34d',True), lt('Shop','Магазин')]),
     obj('Close',[rect((1,1),None,(-14,-14),(56,56),(1,1)), img('close'), {"type":"Button"}]),
     obj('Balance',[rect((0,1),None,(18,-22),(150,40),(0,1)), {"type":"TicketsView","_text":"Panel/Balance/Value:Text"}],
      [obj('Icon',[rect((0,0.5),None,(30,0),(56,33)), img('ticket',ray=False,aspect=True)]),
       obj('Value',[rect((0,0),(1,1),(40,0),(-80,0)), text('0',28,'#ffffff',True,'MiddleLeft')])]),
     obj('Tabs',[rect((0.5,1),None,(0,-104),(540,64)),
       {"type":"TabsPanel","_indexFirstActive":0,"_tabs":[
         {"_button":"Panel/Tabs/Tickets:Button","_view":"Panel/Tabs/Tickets:Image","_open":"Panel/Pages/Tickets",
          "_activeColor":"#ffd34d","_defaultColor":"#8a95a8"},
         {"_button":"Panel/Tabs/Characters:Button","_view":"Panel/Tabs/Characters:Image","_open":"Panel/Pages/Characters",
          "_activeColor":"#ffd34d","_defaultColor":"#8a95a8"}]}],
      [tab('Tickets','tab_tickets','Tickets','Билеты',-135), tab('Characters','tab_characters','Characters','Персонажи',135)]),
     obj('Pages',[rect((0,0),(1,1),(0,-70),(-40,-180))],[page('Tickets'), page('Characters')])]),
   obj('ClickSound',[{"type":"CreateSound","sound":"click"}])]))

# The store's own sheet over everything: what is bought, for how much, and the answer.
write('StoreSheet', obj('StoreSheet', canvas(110)+[
   {"type":"StoreSheet","product":"Sheet/Product:Text","price":"Sheet/Price:Text","status":"Sheet/Status:Text"}],
  [obj('Backdrop',[stretch(), img(color=[0,0,0,0.6])]),
   obj('Sheet',[rect((0.5,0),(0.5,0),(0,0),(600,330),(0.5,0)), img('panel','#f7f7f9',sliced=True)],
    [obj('Heading',[rect((0,1),(1,1),(0,-16),(-40,40),(0.5,1)), text('Store',30,'#2b2b3a',True), lt('Store','Магазин приложений')]),
     obj('Product',[rect((0,1),(1,1),(0,-70),(-40,36),(0.5,1)), text('',26,'#2b2b3a')]),
     obj('Price',[rect((0,1),(1,1),(0,-112),(-40,48),(0.5,1)), text('',40,'#3a7bd5',True)]),
     obj('Status',[rect((0,1),(1,1),(0,-166),(-40,30),(0.5,1)), text('A test store: no money is taken',18,'#6b6b7a'),
        lt('A test store: no money is taken','Тестовый магазин: деньги не списываются')]),
     obj('Buy',[rect((0.5,0),None,(-130,28),(220,64),(0.5,0)), img('button','#3a7bd5',sliced=True),
        {"type":"Button","onClick":[{"target":".","component":"StoreSheet","method":"Buy"}]}],
      [obj('Label',[stretch(), text('Buy',28,'#ffffff',True), lt('Buy','Купить')])]),
     obj('Cancel',[rect((0.5,0),None,(130,28),(220,64),(0.5,0)), img('button','#9aa3b2',sliced=True),
        {"type":"Button","onClick":[{"target":".","component":"StoreSheet","method":"Cancel"}]}],
      [obj('Label',[stretch(), text('Cancel',28,'#ffffff',True), lt('Cancel','Отмена')])])])]))

# --- the offers, the review request and the first-run tutorial (content/templates/offers) -----
OFFERS = os.path.join(os.path.dirname(OUT), 'offers')
os.makedirs(OFFERS, exist_ok=True)
def write_offer(name,o):
    with open(os.path.join(OFFERS,name+'.json'),'w') as f: json.dump(o,f,indent=1,ensure_ascii=False); f.write('\n')
def label(name,r,t,en,ru,size=24,color='#ffffff',bold=True,align='MiddleCenter'):
    return obj(name,[r, text(t or en,size,color,bold,align), lt(en,ru)])
def button(name,r,color,en,ru,size=28,on=None):
    b={"type":"Button"}
    if on: b["onClick"]=on
    return obj(name,[r, img('button',color,sliced=True), b],[label('Label',stretch(),'',en,ru,size)])
close_self=lambda comp:[{"target":".","component":comp,"method":"Close"}]

# The pack offer over the whole screen: picture, title, struck old price, real price, countdown.
write_offer('OfferScreen', obj('OfferScreen', canvas(60)+[
   {"type":"OfferScreen","_buy":"Panel/Buy:Button","_oldPrice":"Panel/OldPrice:Text","_realPrice":"Panel/Buy/Price:Text",
    "_time":"Panel/Time/Value:Text","_titleView":"Panel/Title:Text","_logoView":"Panel/Logo:Image","_infoView":"Panel/Info:Image"},
   {"type":"PauseWhileOpen","owner":"offer"}],
  [obj('Backdrop',[stretch(), img(color=[0.03,0.04,0.07,0.82])]),
   obj('Panel',[rect(size=(640,600)), img('panel','#2a1f47',sliced=True)],
    [obj('Title',[rect((0,1),(1,1),(0,-18),(-40,48),(0.5,1)), text('Ultimate pack',36,'#ffd34d',True)]),
     obj('Close',[rect((1,1),None,(-14,-14),(56,56),(1,1)), img('close'), {"type":"Button","onClick":close_self("OfferScreen")}]),
     obj('Logo',[rect((0.5,1),None,(-90,-84),(260,260),(0.5,1)), img('offer_ultimate',ray=False,aspect=True)]),
     obj('Info',[rect((0.5,1),None,(170,-110),(200,200),(0.5,1)), img('offer_info',ray=False,aspect=True)]),
     obj('OldPrice',[rect((0.5,0),None,(0,168),(240,40),(0.5,0)), text('',30,'#b9b2cc',True)],
      [obj('Strike',[rect((0,0.5),(1,0.5),(0,0),(0,4)), img(color='#ff5a5a',ray=False)])]),
     obj('Time',[rect((0.5,0),None,(0,118),(360,44),(0.5,0))],
      [label('Caption',rect((0,0),(0.5,1),(0,0),(0,0)),'','Ends in','До конца',24,'#ffffff',False,'MiddleRight'),
       obj('Value',[rect((0.5,0),(1,1),(10,0),(-10,0)), text('00:00:00',30,'#ffd34d',True,'MiddleLeft')])]),
     obj('Buy',[rect((0.5,0),None,(0,26),(300,76),(0.5,0)), img('button','#3fa34d',sliced=True), {"type":"Button"}],
      [obj('Price',[stretch(), text('',32,'#ffffff',True)])])])]))

# The banner and the panel that keep counting down in the interface.
banner = (obj('Banner',[rect((1,0),None,(-16,16),(200,84),(1,0)), img('panel','#5b3fa8',sliced=True),
   {"type":"MiniOfferView","_timer":"Banner/Timer:Text","_button":"Banner/Icon:Button"}],
  [obj('Icon',[rect((0,0.5),None,(40,0),(70,70)), img('offer_ultimate',aspect=True), {"type":"Button"}]),
   label('Caption',rect((0,1),(1,1),(40,-6),(-80,26),(0.5,1)),'','Offer','Акция',20,'#ffd34d'),
   obj('Timer',[rect((0,0),(1,0),(40,8),(-80,34),(0.5,0)), text('00:00:00',24,'#ffffff',True)])], active=False))
# The full panel: the banner's countdown with both prices and its own buy button.
panel = obj('Panel',[rect((1,0),None,(-232,16),(240,150),(1,0)), img('panel','#3b2a6b',sliced=True),
   {"type":"FullOfferView","_timer":"Panel/Timer:Text","_priceView":"Panel/Buy/Price:Text","_oldPriceView":"Panel/OldPrice:Text",
    "_buy":"Panel/Buy:Button"}],
  [obj('Timer',[rect((0,1),(1,1),(0,-8),(-20,30),(0.5,1)), text('00:00:00',24,'#ffd34d',True)]),
   obj('OldPrice',[rect((0,1),(1,1),(0,-44),(-20,28),(0.5,1)), text('',22,'#b9b2cc',True)],
    [obj('Strike',[rect((0.3,0.5),(0.7,0.5),(0,0),(0,3)), img(color='#ff5a5a',ray=False)])]),
   obj('Buy',[rect((0.5,0),None,(0,10),(200,56),(0.5,0)), img('button','#3fa34d',sliced=True), {"type":"Button"}],
    [obj('Price',[stretch(), text('',24,'#ffffff',True)])])], active=False)

# After a watched advert: a row of ticket packs, the game held until closed.
write_offer('TicketsOfferScreen', obj('TicketsOfferScreen', canvas(62)+[
   {"type":"TicketsOfferScreen","_close":"Panel/Close:Button","_click":"ClickSound:CreateSound",
    "_elementsCreator":{"_elementsCreator":{"_content":"Panel/Row","_elementPrefab":"ShopCard"}}}],
  [obj('Backdrop',[stretch(), img(color=[0.03,0.04,0.07,0.82])]),
   obj('Panel',[rect(size=(700,380)), img('panel','#24303f',sliced=True)],
    [label('Title',rect((0,1),(1,1),(0,-16),(-40,44),(0.5,1)),'','Skip adverts with tickets','Пропускайте рекламу за билеты',30,'#ffd34d'),
     obj('Close',[rect((1,1),None,(-14,-14),(56,56),(1,1)), img('close'), {"type":"Button"}]),
     obj('Row',[rect((0,0),(1,1),(0,-30),(-40,-110)),
       {"type":"HorizontalLayoutGroup","spacing":14,"childAlignment":"MiddleCenter","childControlWidth":False,"childControlHeight":False,
        "childForceExpandWidth":False,"childForceExpandHeight":False}])]),
   obj('ClickSound',[{"type":"CreateSound","sound":"click"}])], active=False))

# The one-time rating request.
write_offer('ReviewScreen', obj('ReviewScreen', canvas(64)+[
   {"type":"ReviewScreen","_review":"Panel/Rate:Button"}, {"type":"PauseWhileOpen","owner":"review"}],
  [obj('Backdrop',[stretch(), img(color=[0.03,0.04,0.07,0.82])]),
   obj('Panel',[rect(size=(560,400)), img('panel','#24303f',sliced=True)],
    [label('Title',rect((0,1),(1,1),(0,-18),(-40,44),(0.5,1)),'','Enjoying the game?','Нравится игра?',34,'#ffd34d'),
     obj('Close',[rect((1,1),None,(-14,-14),(56,56),(1,1)), img('close'), {"type":"Button","onClick":close_self("ReviewScreen")}]),
     obj('Stars',[rect((0.5,0.5),None,(0,30),(360,90)), img('review_stars',ray=False,aspect=True)]),
     label('Text',rect((0,0.5),(1,0.5),(0,-50),(-60,60)),'','Tell us what you think in the store','Оцените нас в магазине',24,'#ffffff',False),
     button('Rate',rect((0.5,0),None,(0,26),(260,70),(0.5,0)),'#3fa34d','Rate','Оценить')])], active=False))

# One character offer, paid with adverts: `name` is its saved name.
def character_offer(name,en,ru,sprite):
    return obj(name,[rect(size=(460,360)), img('panel','#2f3b52',sliced=True),
       {"type":"Offer","needRewards":5,"rewardReady":name+"/Watch","rewardNotReady":name+"/NotReady","countText":name+"/Count/Value:Text",
        "rewardName":"Offer "+name}],
      [label('Title',rect((0,1),(1,1),(0,-14),(-40,40),(0.5,1)),'',en,ru,30,'#ffd34d'),
       obj('Close',[rect((1,1),None,(-10,-10),(48,48),(1,1)), img('close'), {"type":"Button","onClick":[{"target":name,"component":"GameObject","method":"SetActive","arg":False}]}]),
       obj('Picture',[rect((0.5,1),None,(0,-60),(150,150),(0.5,1)), img(sprite,ray=False,aspect=True)]),
       obj('Count',[rect((0.5,0),None,(0,100),(300,40),(0.5,0))],
        [label('Caption',rect((0,0),(0.7,1),(0,0),(0,0)),'','Adverts to go:','Осталось реклам:',22,'#ffffff',False,'MiddleRight'),
         obj('Value',[rect((0.7,0),(1,1),(8,0),(-8,0)), text('5',28,'#ffd34d',True,'MiddleLeft')])]),
       button('Watch',rect((0.5,0),None,(0,22),(260,64),(0.5,0)),'#3a7bd5','Watch','Смотреть',26,
              [{"target":name,"component":"Offer","method":"WatchAdvert"}]),
       label('NotReady',rect((0.5,0),None,(0,40),(300,40),(0.5,0)),'','No advert yet','Реклама ещё не готова',22,'#9aa3b2',False)], active=False)

# The interface of the offers over the sandbox: the pack banner, the character
# offers with their reopen button and timer, and the offline notice.
write_offer('OffersHud', obj('OffersHud', canvas(40),
  [ banner, panel,
    obj('Reopen',[rect((1,0),None,(-16,116),(200,64),(1,0)), img('button','#c8469b',sliced=True), {"type":"Button"}],
     [label('Label',rect((0,0.5),(1,1),(0,0),(0,0)),'','Offer','Предложение',20,'#ffffff'),
      obj('Timer',[rect((0,0),(1,0.5),(0,0),(0,0)), text('00:00',20,'#ffd34d',True), {"type":"OfferTimer"}])], active=False),
    character_offer('OfferHuman','A new friend','Новый друг','offer_character'),
    character_offer('OfferZombie','The zombie','Зомби','offer_character'),
    # A rating in the store pays stars once; the community link follows the language.
    # Under the item bar, clear of the drive buttons and the tools, on every screen shape.
    obj('Review',[rect((0,1),None,(100,-165),(170,64),(0,1)),
      {"type":"AdaptiveRect","variants":[{"maxAspect":0.8,"anchoredPosition":[100,-372]},
                                         {"maxHeight":620,"anchoredPosition":[176,-235]},
                                         {"maxWidth":1000,"anchoredPosition":[100,-235]}]},
      img('button','#e0a400',sliced=True),
      {"type":"OpenReview","starPos":"Review/Star","starsCountText":"Review/Count:Text","starsCount":500,"link":"review"}],
     [obj('Star',[rect((0,0.5),None,(34,0),(44,44)), img('star',ray=False,aspect=True)]),
      obj('Count',[rect((0,0),(1,1),(30,0),(-60,0)), text('+500',24,'#ffffff',True)])]),
    obj('Community',[rect((0,1),None,(280,-165),(64,64),(0,1)),
      {"type":"AdaptiveRect","variants":[{"maxAspect":0.8,"anchoredPosition":[100,-444]},
                                         {"maxHeight":620,"anchoredPosition":[356,-235]},
                                         {"maxWidth":1000,"anchoredPosition":[280,-235]}]},
      img(color=[0,0,0,0]),
      {"type":"Button","onClick":[{"target":"Community","component":"Community","method":"Click"}]},
      {"type":"Community","vkLogo":"Community/Ru","dsLogo":"Community/En","vkLink":"community_ru","dsLink":"community"}],
     [obj('Ru',[stretch(), img('community_ru',ray=False,aspect=True)], active=False),
      obj('En',[stretch(), img('community',ray=False,aspect=True)], active=False)]),
    obj('Offline',[rect((0.5,1),None,(0,-12),(420,52),(0.5,1)), img('panel','#8c2f39',sliced=True)],
     [obj('Icon',[rect((0,0.5),None,(34,0),(40,40)), img('offline',ray=False,aspect=True)]),
      label('Label',rect((0,0),(1,1),(24,0),(-60,0)),'','No internet connection','Нет подключения к интернету',22)], active=False)]))

# The first run: a welcome to tap, a character to place, then done.
def stage(name,en,ru,children,comps,active=False,next_stage=None):
    c={"type":"CompeteStageTutorial"}
    if next_stage: c["nextStage"]="Stages/"+next_stage
    return obj(name,[stretch(), c]+comps,
      [obj('Card',[rect((0.5,1),None,(0,-90),(640,120),(0.5,1)), img('panel','#24303f',sliced=True)],
        [label('Text',stretch(12),'',en,ru,28,'#ffffff',True)])]+children, active=active)
complete=lambda name:[{"target":"Stages/"+name,"component":"CompeteStageTutorial","method":"Complete"}]
write_offer('Tutorial', obj('Tutorial', canvas(45)+[
   {"type":"Tutorial","pinchZoom":"/Main Camera:PinchZoom","cameraMovement":"/Main Camera:CameraMovement"}],
  [obj('Stages',[stretch()],
    [stage('Welcome','Welcome! Tap the hand to begin','Добро пожаловать! Нажмите на руку',
       [obj('Hand',[rect((0.5,0.5),None,(0,0),(140,140)), img('tutorial_hand')])],
       [{"type":"ImageCheckDown","targetImage":"Stages/Welcome/Hand:Image","tapEvents":complete('Welcome')}],
       active=True,next_stage='Spawn'),
     stage('Spawn','Pick a person in the item bar and drag it into the world','Выберите человека на панели и перетащите его в мир',
       [obj('Arrow',[rect((0.5,0),None,(0,150),(90,90)), img('tutorial_hand',ray=False)])],
       [{"type":"FindItemByName","itemName":"Human","trueEvent":complete('Spawn')}],next_stage='Done'),
     stage('Done','Well done! The sandbox is yours','Отлично! Песочница ваша',
       [button('Play',rect((0.5,0.5),None,(0,-20),(240,70)),'#3fa34d','Play','Играть',28,
          complete('Done')+[{"target":".","component":"Tutorial","method":"Complete"}])],[])])]))
