#!/usr/bin/env python3
"""Writes the roulette and daily-reward screen templates
(content/templates/screens/RouletteScreen.json and DailyScreen.json).

Run from the repository root: python3 tools/make_reward_screens.py
The strip's slots are STEP canvas units apart; a recycled slot goes
7 x _space past the last one, so _space is STEP / 7.
"""
import json


def write(name, template):
    with open(f"content/templates/screens/{name}.json", "w") as f:
        f.write(json.dumps(template, indent=1, ensure_ascii=False) + "\n")

def rt(size=None, at=(0,0), amin=(0.5,0.5), amax=(0.5,0.5), pivot=None):
    c={"type":"RectTransform","anchorMin":list(amin),"anchorMax":list(amax),"anchoredPosition":list(at)}
    if size is not None: c["sizeDelta"]=list(size)
    if pivot: c["pivot"]=list(pivot)
    return c
def full(): return rt((0,0),(0,0),(0,0),(1,1))
def img(sprite=None,color=None,raycast=None,**kw):
    c={"type":"Image"}
    if sprite: c["sprite"]=sprite
    if color: c["color"]=color
    if raycast is not None: c["raycastTarget"]=raycast
    c.update(kw); return c
def text(t,size=30,color="#ffffff",ru=None):
    cs=[{"type":"Text","text":t,"fontSize":size,"alignment":"MiddleCenter","color":color,"raycastTarget":False,"horizontalOverflow":"Overflow","fontStyle":"Bold"}]
    if ru: cs.append({"type":"LocalizedText","english":t,"russian":ru})
    return cs
def obj(name,comps,children=None,active=None):
    o={"name":name,"layer":"UI","components":comps}
    if children: o["children"]=children
    if active is not None: o["active"]=active
    return o
def click(target,comp,method,arg=None):
    b={"target":target,"component":comp,"method":method}
    if arg is not None: b["argument"]=arg
    return b
def button(name,at,size,sprite,label,ru,binding,color=None,icon=None):
    ch=[obj("Label",[rt((size[0]-20,size[1]),(0 if not icon else 24,0))]+text(label,30,"#ffffff",ru))]
    if icon: ch.insert(0,obj("Icon",[rt((44,44),(-size[0]/2+40,0)),img(icon,raycast=False)]))
    return obj(name,[rt(size,at),img(sprite,color),{"type":"Button","onClick":[binding]}],ch)

# --- the roulette ------------------------------------------------------------------
STEP=210; N=9
slots=[]
for i in range(N):
    slots.append(obj(f"Slot{i}",[rt((180,180),(-840+i*STEP,0)),img("roulette_slot",raycast=False),
        {"type":"RouletteItem","_avatarView":f"Panel/Window/Strip/Slot{i}/Avatar:Image","_selectedOutline":f"Panel/Window/Strip/Slot{i}/Outline"}],
        [obj("Avatar",[rt((136,136)),img(None,raycast=False,preserveAspect=True)]),
         obj("Outline",[rt((204,204)),img("roulette_outline",raycast=False)],active=False)]))
pool=[f"Panel/Window/Strip/Slot{i}:RouletteItem" for i in range(N)]
roulette={"name":"RouletteScreen","layer":"UI","components":[
  {"type":"RectTransform"},
  {"type":"Canvas","renderMode":"ScreenSpaceOverlay","sortingOrder":45},
  {"type":"CanvasScaler","uiScaleMode":"ScaleWithScreenSize","referenceResolution":[1280,720],"matchWidthOrHeight":0.5,"minPointsPerUnit":1,"minCanvasUnits":[412,412]},
  {"type":"GraphicRaycaster"},
  {"type":"RouletteScreen",
   "_rouletteView":{"_pool":pool,"_space":STEP/7,"_positionXToUpdate":-120},
   "_spinner":{"_allItems":"Panel/Window/Strip:RectTransform","_startPositionX":0,"_endPositionX":-7*STEP,"_insideSlots":pool,"_duration":3,"_endMoveDuration":3},
   "_block":"Panel/Block","_startButtons":"Panel/StartButtons","_completeButtons":"Panel/CompleteButtons",
   "_shop":"Panel/Shop:Button","_spinSound":"SpinSound:CreateSound","_winSound":"WinSound:CreateSound"},
  {"type":"PauseWhileOpen","owner":"roulette"}],
 "children":[
  obj("Backdrop",[full(),img(None,[0.05,0.03,0.1,0.82])]),
  obj("Panel",[rt((1140,560),(0,0)),{"type":"FitInParent","margin":[8,8]},img("panel","#24303f",imageType="Sliced")],[
    obj("Title",[rt((800,60),(0,228))]+text("Lucky spin",44,"#ffd23f","Испытай удачу")),
    obj("Hint",[rt((900,40),(0,184))]+text("Spin the strip and take the item it stops on for a minute",24,"#e8e8f0","Крути ленту и получи выпавший предмет на минуту")),
    obj("Window",[rt((1060,230),(0,20)),img("roulette_window",imageType="Sliced"),{"type":"RectMask2D"}],[
      obj("Strip",[rt((10,200),(0,0))],slots)]),
    obj("Pointer",[rt((64,48),(0,140)),img("roulette_pointer",raycast=False)]),
    obj("StartButtons",[rt((1000,100),(0,-190))],[
      button("Spin",(0,0),(300,86),"button","Spin","Крутить",click(".","RouletteScreen","OnSpinClicked"),"#7b3fd1","advert"),
      obj("Close",[rt((64,64),(440,0)),img("close"),{"type":"Button","onClick":[click(".","RouletteScreen","CloseClicked")]}])]),
    obj("CompleteButtons",[rt((1000,100),(0,-190))],[
      button("Claim",(0,0),(340,86),"button","Take it","Забрать",click(".","RouletteScreen","OnClaimRewardClicked"),"#5fbf4a","advert"),
      obj("Close",[rt((64,64),(440,0)),img("close"),{"type":"Button","onClick":[click(".","RouletteScreen","CloseClicked")]}])],active=False),
    obj("Shop",[rt((160,60),(-470,-190)),img("button","#3a7bd5"),{"type":"Button"}],[obj("Label",[rt((150,60))]+text("Shop",26,"#ffffff","Магазин"))]),
    obj("Block",[full(),img(None,[0,0,0,0])],active=False)]),
  {"name":"SpinSound","components":[{"type":"CreateSound","sound":"roulette_spin"}]},
  {"name":"WinSound","components":[{"type":"CreateSound","sound":"roulette_win"}]}]}
write("RouletteScreen", roulette)

# --- the daily rewards -------------------------------------------------------------
days=[]
for i in range(5):
    x=-440+i*220
    days.append(obj(f"Day{i+1}",[rt((200,260),(x,10)),img("daily_panel","#ffffff",imageType="Sliced"),
        {"type":"DayReward","activeColor":"#ffd23f","iconView":f"Screen/Panel/Days/Day{i+1}/Icon:Image","panel":f"Screen/Panel/Days/Day{i+1}:Image","recived":f"Screen/Panel/Days/Day{i+1}/Taken"}],
        [obj("Label",[rt((180,40),(0,100))]+text(f"Day {i+1}",28,"#2b2b3a",f"День {i+1}")),
         obj("Icon",[rt((130,130),(0,-10)),img("daily_gift",raycast=False,preserveAspect=True)]),
         obj("Taken",[rt((80,80),(60,-90)),img("daily_taken",raycast=False)],active=False)]))
screen={"name":"Screen","layer":"UI","active":False,"components":[
  {"type":"RectTransform"},
  {"type":"Canvas","renderMode":"ScreenSpaceOverlay","sortingOrder":46},
  {"type":"CanvasScaler","uiScaleMode":"ScaleWithScreenSize","referenceResolution":[1280,720],"matchWidthOrHeight":0.5,"minPointsPerUnit":1,"minCanvasUnits":[412,412]},
  {"type":"GraphicRaycaster"}],
 "children":[
  obj("Backdrop",[full(),img(None,[0.03,0.05,0.1,0.8])]),
  obj("Panel",[rt((1180,520),(0,0)),{"type":"FitInParent","margin":[8,8]},img("panel","#24303f",imageType="Sliced")],[
    obj("Title",[rt((800,60),(0,210))]+text("Daily rewards",44,"#ffd23f","Ежедневные награды")),
    obj("Hint",[rt((1000,40),(0,162))]+text("Come back every day: an item you own pays a ticket",24,"#e8e8f0","Заходи каждый день: за уже полученный предмет дают билет")),
    obj("Days",[rt((1100,280),(0,-10))],days),
    button("Get",(0,-200),(300,80),"button","Get","Забрать",click(".","DailyReward","Get"),"#5fbf4a"),
    obj("Close",[rt((64,64),(540,210)),img("close"),{"type":"Button","onClick":[click(".","DailyReward","Close")]}])])]}
daily={"name":"DailyRewards","components":[
  {"type":"DailyReward","itemIcons":["daily_gift"]*5,"ticketIcon":"ticket",
   "days":[f"Screen/Panel/Days/Day{i+1}:DayReward" for i in range(5)],"dayCanvas":"Screen",
   "getEvent":[click("GetSound","CreateSound","Create")]}],
 "children":[screen,{"name":"GetSound","components":[{"type":"CreateSound","sound":"daily_get"}]}]}
write("DailyScreen", daily)
