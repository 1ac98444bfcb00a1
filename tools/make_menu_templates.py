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
            {"type":"CanvasScaler","uiScaleMode":"ScaleWithScreenSize","referenceResolution":[1280,720],"matchWidthOrHeight":0.5},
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
