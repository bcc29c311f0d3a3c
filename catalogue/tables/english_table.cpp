// The English base table: the first 493 keys of the catalogue, each with its
// English text. It is the base of the live table on every device not set to
// Chinese; the other language tables are laid over it.
//
// Literal conventions: "\n" is a line feed; a blank at either end sits right
// against its quote; full-width marks (：，？《》（）) and the middle dot are
// the real characters and are pointed out in the row comment.
#include <iterator>

#include "catalogue/table_entry.hpp"

namespace kuv::catalogue {
namespace {

// Rows in the order of the catalogue's key list; the comment gives the row.
constexpr TableEntry kRows[] = {
    {"诺克塞官网", "Noxel Website"},  // 1
    {"签名默认配置", "Default Signature Settings"},  // 2
    {"该软件源已被拉黑，禁止添加。", "This App Source has been blacklisted and cannot be added."},  // 3
    {"源链接有问题", "There is a problem with the source URL"},  // 4
    {"前缀", "Prefix"},  // 5
    {"后缀", "Suffix"},  // 6
    {"应用名字前缀", "App Name Prefix"},  // 7
    {"应用名字后缀", "App Name Suffix"},  // 8
    {"开启文件访问", "Supports Document Browser"},  // 9
    {"修改桌面图标", "Modify Desktop Icon"},  // 10
    {"移除应用跳转", "Removed URLScheme"},  // 11
    {"桌面图标", "Logo"},  // 12
    {"deb解压失败:%@", "Deb unzip failed:%@"},  // 13: ASCII colon in key
    {"开始解压deb：%@", "Start unzipping deb: %@"},  // 14
    {"解压成功", "Unzipped successfully"},  // 15
    {"查找dylib", "Find dylib"},  // 16
    {"未找到dylib", "No dylib found"},  // 17
    {"书签", "Bookmarks"},  // 18
    {"添加书签", "Add Bookmark"},  // 19
    {"标题", "Title"},  // 20
    {"URL 不能为空", "URL cannot be empty"},  // 21: blank beside Chinese text in key
    {"添加成功", "Added successfully"},  // 22
    {"自动修改越狱依赖", "Automatically Modify Jailbreak Dependencies"},  // 23
    {"导入文件", "Import File"},  // 24
    {"是否导入证书库？", "Import Certificate Library？"},  // 25: full-width question mark in value
    {"是否导入应用库", "Import App Library?"},  // 26
    {"文件列表", "File List"},  // 27
    {"查看文件位置", "View File Location"},  // 28
    {"文件被删除", "The file was deleted"},  // 29
    {"去底部", "Go to Bottom"},  // 30
    // 31: value ends in a blank; ASCII comma in key; blank beside Chinese text in key
    {"Plist 格式错误,无法解析",
     "Plist format error, unable to parse "},
    {"打包IPA", "Pack IPA "},  // 32: value ends in a blank
    {"手动添加", "Add Manually"},  // 33
    {"提示", "Tips"},  // 34
    {"选择证书", "Select Cert"},  // 35
    {"描述: ", "Description: "},  // 36: both end in a blank; ASCII colon in key
    {"读取证书信息失败：%@", "Failed to read certificate information: %@"},  // 37
    {"打包失败：%@", "Packaging failed: %@ "},  // 38: value ends in a blank
    {"返回", "Back"},  // 39
    {"下载", "Download"},  // 40
    {"App名字", "App Name"},  // 41
    {"未导入描述文件", "No mobileprovision file imported"},  // 42
    {"上传成功", "Uploaded successfully"},  // 43
    {"暂未识别出图中二维码", "No QR code recognized in the image yet"},  // 44
    {"请输入多开序号跟数量", "Please enter the Multi-Open start number and count"},  // 45
    {"覆盖", "Overwrite"},  // 46
    {"加入QQ交流群", "Join QQ Group "},  // 47: value ends in a blank
    {"下载完成", "Download complete"},  // 48
    {"请输入新的文件名", "Please enter a new file name"},  // 49
    {"下载失败", "Download failed"},  // 50
    {"文件已复制", "File copied"},  // 51
    {"文件已被删除", "File has been deleted"},  // 52
    {"重新签名", "Re-sign"},  // 53
    {"0.75X", "0.75X"},  // 54
    {"名称: ", "Name: "},  // 55: both end in a blank; ASCII colon in key
    {"文件已剪切", "File cut"},  // 56
    {"保存失败", "Save failed"},  // 57
    {"创建目录", "Create Directory"},  // 58
    {"尝试修复图标", "Try to Fix Icon"},  // 59
    {"多开签名：%@", "Signature Multi-Open: %@"},  // 60
    {"请输入文件分享密码", "Please enter the file sharing password "},  // 61: value ends in a blank
    {"注入成功", "Injected successfully"},  // 62
    {"修改动态库", "Modify Dynamic Library"},  // 63
    {"删除", "Delete"},  // 64
    {"扫一扫", "Scan"},  // 65
    {"请在设置中打开相机权限", "Please allow camera access in Settings"},  // 66
    // 67: value ends in a blank; middle dot U+00B7 in value; ASCII colon in key
    {"企·过期时间:%@",
     "CO·Expiration: %@ "},
    {"证书撤销", "Revoked"},  // 68
    {"证书有效", "Good"},  // 69
    {"证书未知", "Unknown"},  // 70
    {"验证异常", "Verification Error"},  // 71
    {"修改版本限制为：iOS 10.0", "Set MinimumOSVersion:iOS 10.0"},  // 72
    {"用户输入", "User Input"},  // 73
    {"剪切", "Cut"},  // 74
    {"导入证书库", "Import Certificate Library"},  // 75
    // 76: value ends in a blank
    {"专业功能，不懂建议别乱改，不然容易闪退。",
     "Professional feature. If you don't understand it, don't change it, or the app may crash. "},
    {"支持作者", "Support the Author"},  // 77
    {"App文件有错误", "The App file has errors"},  // 78
    {"《服务协议》", "《Service Agreement》"},  // 79: double angle brackets in value
    {"导入", "Import"},  // 80
    {"下载管理", "Download Management"},  // 81
    {"识别失败", "Recognition failed"},  // 82
    {"签名失败", "Signing failed"},  // 83
    {"设置", "Settings"},  // 84
    // 85: value ends in a blank
    {"证书已经掉签，签名后可能无法安装！！！",
     "The certificate has been revoked, the app may not install after signing!!! "},
    {"请输入蓝奏云账号", "Please enter LanZouCloud account"},  // 86
    {"取消", "Cancel"},  // 87
    {"是否删除该记录", "Delete this record?"},  // 88
    // 89: value ends in a blank
    {"下载地址为空，无法下载。",
     "The download address is empty, unable to download. "},
    {"二维码值", "QR Code Value "},  // 90: value ends in a blank
    // 91: value ends in a blank
    {"程序未脱壳，签名后可能无法安装，建议重新脱壳签名！！！",
     "The app is not decrypted, it may not install after signing. "
     "It is recommended to decrypt it and sign it again!!! "},
    {"签名后立即安装", "Install Immediately After Signing"},  // 92
    {"是否返回桌面查看安装进度", "Return to the desktop to view the installation progress?"},  // 93
    {"移动文件", "Move File"},  // 94
    {"压缩", "Compress"},  // 95
    {"保存", "Save"},  // 96
    {"创建缓存文件夹", "Create Cache Folder"},  // 97
    {"没有匹配结果", "No matching results"},  // 98
    {"导入失败", "Import failed"},  // 99
    {"主题", "Theme"},  // 100
    {"文件错误", "File error"},  // 101
    {"签名时间", "Signing Time"},  // 102
    {"上传到蓝奏云", "Upload to LanZouCloud"},  // 103
    {"不同意", "Disagree"},  // 104
    {"未开放", "Not open yet"},  // 105
    {"相册", "Album"},  // 106
    {"文件", "File"},  // 107
    {"读取证书信息：%@", "Read certificate information: %@ "},  // 108: value ends in a blank
    // 109: full-width parentheses in value; ASCII comma in key
    {"添加第三方库（dylib,framework,deb）",
     "Add Third-Party Library（dylib,framework,deb）"},
    {"开始签名：%@", "Start signing: %@ "},  // 110: value ends in a blank
    {"隐私政策", "Privacy Policy"},  // 111
    {"\n尝试安装：%@ \n", "\nTry to install: %@ \n"},  // 112: blank before the last line feed
    {"去获取", "Get"},  // 113
    {"确定", "OK"},  // 114
    {"安装", "Install "},  // 115: value ends in a blank
    {"名字", "Name"},  // 116
    {"选择文件", "Select File"},  // 117
    {"未找到图标文件", "Icon file not found"},  // 118
    {"读取证书失败", "Failed to read certificate"},  // 119
    {"上传文件", "Upload File"},  // 120
    {"名称不能为空", "Name cannot be empty"},  // 121
    {"时间", "Time"},  // 122
    {"去顶部", "Go to Top"},  // 123
    {"删除失败", "Delete failed"},  // 124
    {"查看文件", "View File"},  // 125
    {"文本编辑器", "Text Editor"},  // 126
    {"关闭密码", "Turn Off Password"},  // 127
    {"返回格式错误", "Response format error"},  // 128
    {"等待下载", "Waiting for download"},  // 129
    {"ipa安装失败", "ipa installation failed"},  // 130
    // 131: value ends in a blank
    {"此签名证书不包含当前设备，签名后无法在当前设备安装！！！",
     "This signing certificate does not include the current device, "
     "the app cannot be installed on this device after signing!!! "},
    {"企", "CO"},  // 132
    // 133: blank beside Chinese text in key
    {"自定义信息插入 info.plist",
     "Insert custom information into info.plist"},
    {"请输入值", "Please enter a value"},  // 134
    {"请输入蓝奏云密码", "Please enter LanZouCloud password "},  // 135: value ends in a blank
    {"正在解析文章", "Parsing the article"},  // 136
    {"未找到mobileprovision文件", "No mobileprovision file found"},  // 137
    {"选择", "Select"},  // 138
    // 139: blank beside Chinese text in key
    {"\n%@ 下载完成，正在安装\n",
     "\n%@ Download complete, installing\n"},
    {"输入框", "Input Box"},  // 140
    {"取消全选", "Deselect All"},  // 141
    {"App文件", "App File"},  // 142
    {"证书密码", "Cert Password"},  // 143
    {"移除所有手表App", "Remove All Watch Apps"},  // 144
    {"上传失败", "Upload failed"},  // 145
    {"复制文件：%@", "Copy file: %@ "},  // 146: value ends in a blank
    {"重新获取", "Get Again"},  // 147
    {"复制", "Copy"},  // 148
    {"应用已下载完毕", "The app has been downloaded"},  // 149
    {"诺克塞", "Noxel"},  // 150
    {"未签名", "Unsigned"},  // 151
    {"App已签名成功", "App signed successfully"},  // 152
    {"倍数", "Multiple"},  // 153
    {"文件不可删除", "File cannot be deleted"},  // 154
    {"软件源", "App Source"},  // 155
    {"没有权限访问相机", "No permission to access the camera"},  // 156
    {"复制文件失败", "Failed to copy file"},  // 157
    {"1.5X", "1.5X"},  // 158
    // 159
    {"是否已阅读本协议，并同意协议所包含的条款",
     "Have you read this agreement and agreed to the terms it contains?"},
    {"打包成功：%@", "Packed successfully: %@ "},  // 160: value ends in a blank
    {"添加源", "Add Source"},  // 161
    {"下载暂停", "Download paused"},  // 162
    {"未找到.app文件", "No .app file found "},  // 163: value ends in a blank
    {"密码: ", "Password: "},  // 164: both end in a blank; ASCII colon in key
    {"全选", "Select All"},  // 165
    {"2.0X", "2.0X"},  // 166
    {"创建", "Create"},  // 167
    {"版本号", "Version"},  // 168
    {"文件名字已存在，请换个名字", "The file name already exists, please choose another name"},  // 169
    {"请输入描述（选填）", "Please enter a description (optional)"},  // 170
    {"签名", "Signature"},  // 171
    {"修改依赖", "Modify Dependencies"},  // 172
    {"Begin %@，Count %@", "Begin %@，Count %@"},  // 173: full-width comma in value
    {"修复白图标", "Fix White Icon"},  // 174
    {"Bundle Identifier", "Bundle Identifier"},  // 175
    // 176: value ends in a blank
    {"添加的源与诺克塞无任何关系，请勿添加非法应用的源。",
     "The added sources have nothing to do with Noxel, please do not add sources of illegal apps. "},
    {"文件名已存在", "File name already exists"},  // 177
    {"修改App名字：%@", "Modify App Name: %@ "},  // 178: value ends in a blank
    {"导入应用库", "Import App Library"},  // 179
    {"添加", "Add"},  // 180
    {"ipa文件有错误", "The ipa file has errors"},  // 181
    {"蓝奏云", "LanZouCloud"},  // 182
    // 183: value ends in a blank
    {"不支持直接上传目录文件",
     "Uploading directories directly is not supported "},
    {"已签名", "Signed"},  // 184
    {"加入Telegram交流群", "Join Telegram Group"},  // 185
    {"证书管理", "Certificate Management"},  // 186
    {"网址无效", "Invalid URL"},  // 187
    // 188: ASCII comma in key
    {"该证书未导入描述文件,无法使用",
     "No mobileprovision file has been imported for this certificate, it cannot be used"},
    {"移除已有库", "Remove Existing Libraries"},  // 189
    {"修改密码", "Change Password"},  // 190
    // 191
    {"请输入新的文件名，不要跟已有文件重名",
     "Please enter a new file name that differs from the existing files"},
    {"开始序号", "Start Number"},  // 192
    {"过期时间:%@", "Expiration: %@"},  // 193: ASCII colon in key
    // 194: value ends in a blank; ASCII exclamation mark in key
    {"建议删除文件，重新导入!",
     "It is recommended to delete the file and import it again! "},
    {"更多设置", "More Settings"},  // 195
    {"文件有错误", "The file has errors"},  // 196
    {"未登录", "Not logged in"},  // 197
    {"查看", "View"},  // 198
    {"登录", "Log In"},  // 199
    {"分享", "Share"},  // 200
    {"压缩文件", "Compress File"},  // 201
    {"输入下载页网址", "Enter the download page URL"},  // 202
    {"App多开", "App Multi-Open"},  // 203
    // 204
    {"只支持上传100MB以内的文件，未判断是否开通会员。",
     "Only files up to 100MB can be uploaded; membership is not checked."},
    {"软件源已存在", "App Source already exists "},  // 205: value ends in a blank
    {"退出", "Exit"},  // 206
    {"文件已删除", "File deleted"},  // 207
    {"网址", "URL"},  // 208
    {"已导入描述文件", "The mobileprovision file has been imported"},  // 209
    {"无法打开QQ", "Unable to open QQ "},  // 210: value ends in a blank
    {"添加所有", "Add All"},  // 211
    {"文件不存在", "File does not exist"},  // 212
    {"请输入软件源地址", "Please enter the App Source URL"},  // 213
    {"解析失败", "Parsing failed"},  // 214
    {"多开数量", "Multi-Open Count"},  // 215
    // 216
    {"请先导入p12证书跟描述文件",
     "Please import the p12 certificate and the mobileprovision file first"},
    {"设置密码访问", "Set Password for Access"},  // 217
    {"立即签名", "Signature"},  // 218
    {"粘贴", "Paste"},  // 219
    {"移除所有插件组件", "Remove All PlugIns"},  // 220
    {"其他", "Other"},  // 221
    {"密码错误，请重新输入", "Wrong password, please enter it again"},  // 222
    {"选择要移动到的目录", "Select the directory to move to"},  // 223
    {"种类", "Type"},  // 224
    {"项", "Item"},  // 225
    {"签名成功", "Signed successfully"},  // 226
    {"账号: ", "Account: "},  // 227: both end in a blank; ASCII colon in key
    {"设置密码", "Set Password"},  // 228
    {"开始签名", "Start Signing"},  // 229
    {"添加数据", "Add Data"},  // 230
    {"移除手表组件", "Remove Watch Components"},  // 231
    {"已登录", "Logged in"},  // 232
    {"继续扫描", "Continue Scanning"},  // 233
    {"IPA文件出错", "IPA file error"},  // 234
    {"复制文件失败：%@", "Failed to copy file: %@"},  // 235
    {"已存在同名文件，是否直接覆盖？", "A file with the same name already exists. Overwrite it?"},  // 236
    {"开始打包：%@", "Start packaging: %@"},  // 237
    {"分享链接已复制到剪切板", "The share link has been copied to the clipboard"},  // 238
    {"暂无数据", "No data yet"},  // 239
    {"扫描值", "Scan Value"},  // 240
    {"修改BundleIdentifier：%@", "Modify BundleIdentifier：%@"},  // 241: full-width colon in value
    // 242: blank beside Chinese text in key
    {"\n%@ 下载完成，正在安装，可以返回桌面查看安装进度。",
     "\n"
     "%@ The download is complete and the installation is in progress. "
     "You can return to the desktop to view the installation progress."},
    {"无依赖第三方库", "No dependent third-party libraries"},  // 243
    {"请输入证书密码", "Please enter the certificate password"},  // 244
    {"请输入文件夹名字", "Please enter a folder name"},  // 245
    {"解压", "Unzip"},  // 246
    {"初始化Bundle：%@ 失败", "Initialize Bundle: %@ failed"},  // 247: blank beside Chinese text in key
    // 248
    {"未找到与本证书相匹配的mobileprovision文件，请将mobileprovision文件放在与p12文件相同的目录下。",
     "No mobileprovision file matching this certificate was found. "
     "Please put the mobileprovision file in the same directory as the p12 file."},
    {"小说阅读器", "Novel Reader"},  // 249
    {"错误", "Error"},  // 250
    // 251: ASCII exclamation mark in key
    {"动态库文件有错误，请检查文件!",
     "The Dylib file has errors, please check the file!"},
    {"属性编辑器", "Plist Editor"},  // 252
    {"请导入描述文件", "Please import the mobileprovision file"},  // 253
    {"请输入解压密码", "Please enter the unzip password"},  // 254
    {"导入成功", "Imported successfully"},  // 255
    {"去当前", "Go to Current"},  // 256
    {"蓝奏云登录", "LanZouCloud Login"},  // 257
    {"移除设备限制", "Remove UISupportedDevices"},  // 258
    {"目录", "Directory"},  // 259
    {"已存在同名文件", "A file with the same name already exists"},  // 260
    {"同意", "Agree"},  // 261
    {"十六进制编辑器", "Hex Editor"},  // 262
    {"文件已存在", "File already exists"},  // 263
    {"新建文件夹", "New Folder"},  // 264
    {"新建文件", "New File"},  // 265
    {"关闭", "Close"},  // 266
    {"1.0X", "1.0X"},  // 267
    {"多开", "Multi-Open"},  // 268
    {"确定要删除所选择的数据吗？", "Are you sure you want to delete the selected data?"},  // 269
    // 270
    {"等待网页加载完毕点击下载即可下载",
     "Wait for the web page to finish loading, then tap download to download"},
    {"完成", "Done"},  // 271
    {"修改Version：%@", "Modify Version：%@"},  // 272: full-width colon in value
    {"修改", "Modify"},  // 273
    {"诺克塞源", "Noxel Source"},  // 274
    // 275: the community group number is a build setting
    {"已复制QQ群号：" KUV_COMMUNITY_GROUP_NUMBER "，请手动加群。",
     "The QQ group number has been copied: " KUV_COMMUNITY_GROUP_NUMBER},
    {"剪切版网址", "Clipboard URL"},  // 276
    {"移除所有插件App", "Remove All PlugIn Apps"},  // 277
    // 278: ASCII comma/question mark in key; blank beside Chinese text in key
    {"已存在 %@,是否覆盖?",
     "%@ already exists, do you want to overwrite it?"},
    {"请输入目录名称", "Please enter a directory name"},  // 279
    {"请输入 key", "Please enter key"},  // 280: blank beside Chinese text in key
    {"字体", "Font"},  // 281
    {"无可用证书", "No certificate available"},  // 282
    {"退出登录", "Log Out"},  // 283
    {"重命名", "Rename"},  // 284
    {"请输入要修改的值", "Please enter the value to modify"},  // 285
    {"根目录", "Root Directory"},  // 286
    {"返回数据错误", "Response data error"},  // 287
    {"文件已导入", "File imported"},  // 288
    {"应用", "App"},  // 289
    // 290: blanks on both sides of the line feed in value
    {"正在安装中\n请勿锁屏或者切换应用",
     "Installing \n Do not lock the screen or switch apps"},
    {"安装地址 - %@", "Install address - %@"},  // 291: blank beside Chinese text in key
    {"码云Gitee", "Gitee"},  // 292
    {"GitHub", "GitHub"},  // 293
    {"服务器（推荐）", "Server (Recommended)"},  // 294
    {"安装地址", "Install Address"},  // 295
    {"配置", "Configuration"},  // 296
    {"下载管理配置", "Download Management Settings"},  // 297
    {"下载完成自动导入", "Auto Import After Download"},  // 298
    {"导入后自动删除", "Auto Delete After Import"},  // 299
    {"来源：%@ %@", "Source: %@ %@"},  // 300
    {"已下载", "downloaded"},  // 301
    {"隐藏", "hide"},  // 302
    {"保持后台运行", "Keep Running in Background"},  // 303
    // 304
    {"如果您觉得诺克塞好用，可以请我喝杯饮料，您的支持是我更新的动力！",
     "If you find Noxel useful, you can buy me a drink. Your support is my motivation to keep updating!"},
    // 305: blank beside Chinese text in key
    {"添加或者替换 Info.plist 内容",
     "Add or Replace Info.plist Content"},
    {"添加 Key - Value", "Add Key - Value"},  // 306: blank beside Chinese text in key
    {"请输入key", "please enter key"},  // 307
    {"请输入value", "please enter value"},  // 308
    {"文件大小", "File Size"},  // 309
    {"文件名称", "File Name"},  // 310
    {"详情", "Details"},  // 311
    {"签名证书", "Signing Certificate"},  // 312
    // 313
    {"PROLOGUE",
     "<p>Drag &amp; drop files on this window or use the 'Upload Files&hellip;' button to upload new files.</p>"},
    {"EPILOGUE", ""},  // 314: empty on purpose
    {"FOOTER_FORMAT", "%@ %@"},  // 315
    {"File", "File"},  // 316
    {"Download", "Download"},  // 317
    {"Cancel", "Cancel"},  // 318
    {"Upload Files", "Upload Files"},  // 319
    {"Refresh", "Refresh"},  // 320
    {"Install", "Install"},  // 321
    {"文件路径", "File Path"},  // 322
    {"已签名应用", "Signed Apps"},  // 323
    {"WiFi传输", "WiFi"},  // 324
    {"未开启个人热点", "Personal Hotspot is not turned on"},  // 325
    {"局域网HTTP传输地址", "LAN HTTP Transfer Address"},  // 326
    // 327
    {"在另一个端使用浏览器，输入上述地址，即可连接本机进行传输。另一端需与本机处于同一个WIFI网络下",
     "Use a browser on another device and enter the address above to connect to this device for transfer. "
     "The other device must be on the same WIFI network as this device"},
    {"个人热点HTTP传输地址", "Personal Hotspot HTTP Transfer Address"},  // 328
    // 329
    {"本机开启个人热点，另一个端连接本机热点。即可实现同一个WiFi网络进行数据传输",
     "Turn on Personal Hotspot on this device and connect the other device to it. "
     "Data can then be transferred over the same WiFi network"},
    {"移除dylibs", "remove dylibs"},  // 330
    {"移除:%@", "remove:%@"},  // 331: ASCII colon in key
    {"打包文件名", "Package File Name"},  // 332
    {"安装设置", "Install Settings"},  // 333
    {"打包文件名生成规则", "Package File Name Rule"},  // 334
    {"证书", "Cert"},  // 335
    {"时间戳", "Timestamp"},  // 336
    {"例如: AppDemo", "For example: AppDemo"},  // 337: ASCII colon in key
    {"证书名字", "Cert Name"},  // 338
    {"动态库注入设置", "Dylib Injection Settings"},  // 339
    {"注入路径", "Injection Path"},  // 340
    {"注入目录", "Injection Directory"},  // 341
    {"批量签名", "Batch Signing"},  // 342
    {"压缩级别", "Compression Level"},  // 343
    {"压缩级别设置", "Compression Level Settings"},  // 344
    {"压缩速度快，压缩率低，文件较大", "Fast compression, low compression ratio, larger file"},  // 345
    {"压缩率高，文件较小，压缩速度慢", "High compression ratio, smaller file, slow compression"},  // 346
    {"兼顾速度与压缩率", "Balance speed and compression ratio"},  // 347
    {"速度", "Speed"},  // 348
    {"兼容", "Compatible"},  // 349
    {"大小", "Size"},  // 350
    {"尝试安装：%@", "Try to install: %@"},  // 351
    {"安装失败", "Installation failed"},  // 352
    {"下载完成，正在安装", "Download complete, installing"},  // 353
    {"下载中", "Downloading"},  // 354
    {"要分享的软件源地址已复制", "The App Source URL to share has been copied"},  // 355
    {"（不支持iOS16+）", " (Not supported on iOS16+)"},  // 356: value begins with a blank
    {"本地（iOS13+）", "Local（iOS13+）"},  // 357: full-width parentheses in value
    {"竖屏锁定", "Portrait Lock"},  // 358
    {"整理", "Organize"},  // 359
    {"上传", "Upload"},  // 360
    {"Alist网盘", "Alist Cloud Drive"},  // 361
    {"复制到", "Copy to"},  // 362
    {"移动到", "Move to"},  // 363
    {"正在移动文件夹", "Moving folder"},  // 364
    {"正在复制文件夹", "Copying folder"},  // 365
    {"正在移动文件", "Moving file"},  // 366
    {"正在复制文件", "Copying file"},  // 367
    {"正在复制%@个文件", "Copying %@ files"},  // 368
    {"正在移动%@个文件", "Moving %@ files"},  // 369
    {"是否直接替换掉原有文件", "Replace the existing file directly?"},  // 370
    {"替换", "Replace"},  // 371
    {"保留两者", "Keep Both"},  // 372
    {"移动到当前目录", "Move to Current Directory"},  // 373
    {"复制到当前目录", "Copy to Current Directory"},  // 374
    {"选择项目", "Select Items"},  // 375
    {"%@项", "%@ Item"},  // 376
    {"确定要删除所选文件吗？", "Are you sure you want to delete the selected files?"},  // 377
    {"仅修改配置，不签名", "Only modify the configuration, do not sign"},  // 378
    {"复制链接", "Copy Link"},  // 379
    {"已安装", "Installed"},  // 380
    {"永久安装配置", "Troll Install Settings"},  // 381
    {"永久安装", "Troll Install"},  // 382
    {"通用", "General"},  // 383
    {"注销", "Respring"},  // 384
    {"重建图标缓存", "Rebuild Icon Cache"},  // 385
    // 386
    {"如果安装应用后桌面没有出现图标，点击重建图标缓存刷新。",
     "If the icon does not appear on the desktop after installing an app, "
     "tap Rebuild Icon Cache to refresh."},
    {"安装ldid后，才能安装未签名的IPA", "Install ldid first to install unsigned IPAs"},  // 387
    {"安装ldid", "Install ldid"},  // 388
    {"安装Noxel Helper", "Install Noxel Helper"},  // 389
    {"卸载 Noxel", "Uninstall Noxel"},  // 390: blank beside Chinese text in key
    {"选择要覆盖的系统app", "Select the system app to replace"},  // 391
    // 392: blank beside Chinese text in key
    {"选择要安装Noxel Helper 的系统app。该app的正常功能将不可用，因此建议选择一些无用的系统app，如【提示】",
     "Select the system app to install Noxel Helper into. "
     "That app's normal functions will no longer be available, "
     "so it is recommended to choose an unused system app, such as [Tips]"},
    // 393
    {"当iOS重建图标缓存时，Noxel和使用Noxel安装的app可能会恢复为\"用户\"状态，然后消失或闪退。"
     "在没越狱环境中实现永久安装的唯一方法是替换系统应用程序。"
     "在这里，您可以选择一个系统应用程序替换为Noxel Helper，"
     "该程序可用于刷新Noxel和使用Noxel安装的app的注册信息，以防它们消失或闪退。",
     "When iOS rebuilds the icon cache, "
     "Noxel and apps installed with Noxel may revert to the \"User\" state and then disappear or crash. "
     "The only way to achieve Troll Install without a jailbreak is to replace a system app. "
     "Here you can choose a system app to replace with Noxel Helper, "
     "which can be used to refresh the registration of Noxel and of the apps installed with Noxel so that they do not disappear or crash."},
    {"无分享权限", "No permission to share"},  // 394
    // 395
    {"使用永久安装的诺克塞无法分享文件，是否通过跳转【文件】app进行分享？",
     "Noxel installed with Troll Install cannot share files. Share through the [Files] app instead?"},
    {"存储空间", "Storage"},  // 396
    // 397
    {"正在计算存储空间，需要一定时间，请耐心等待...",
     "Calculating storage space, this takes a while, please wait..."},
    {"iPhone存储空间", "iPhone Storage"},  // 398
    {"诺克塞已用空间", "Space Used by Noxel"},  // 399
    // 400: ASCII comma in key; blanks beside both line feeds in value
    {"手机设置的存储空间计算的有问题，有时候会有缓存。\n"
     "诺克塞首页文件列表存储的位置即Documents,想清除占用空间的话，进入文件列表删除文件即可。\n"
     "Library内的文件是系统自动生成，与一些必要信息存储，不会占用太多空间，不用理会。",
     "There is a problem with the storage space calculation of the phone Settings, "
     "sometimes there is a cache. \n"
     " Noxl files is stored in Documents. "
     "If you want to clear the space, you can enter the file list and delete the file. \n"
     "Library files are automatically generated by the system, with some necessary information stored, "
     "do not take up too much space, ignore."},
    {"手机硬盘空间", "Phone Disk Space"},  // 401
    {"手机已用空间", "Phone Used Space"},  // 402
    {"手机剩余空间", "Phone Free Space"},  // 403
    {"IPA文件不存在或无法访问。", "The IPA file does not exist or cannot be accessed."},  // 404
    {"IPA文件中似乎不包app文件", "The IPA file does not seem to contain an app file"},  // 405
    {"为应用程序包创建容器失败。", "Failed to create a container for the app bundle."},  // 406
    // 407: blank beside Chinese text in key
    {"已经安装了一个具有相同标识符的非 noxel store 应用程序。您可以强制安装它。",
     "A non-noxel store app with the same identifier is already installed. You can force install it."},
    {"该应用程序不包含info.plist文件", "The app does not contain an info.plist file"},  // 408
    // 409
    {"该应用程序没有使用伪造的CoreTrust证书签名，也没有安装ldid。在设置选项卡中安装ldid，然后重试。",
     "The app is not signed with a fake CoreTrust certificate, and ldid is not installed. "
     "Install ldid in the Settings tab and try again."},
    {"应用程序主可执行文件不存在。", "The app's main executable does not exist."},  // 410
    {"ldid签名失败", "Signing with ldid failed"},  // 411
    // 412: blank beside Chinese text in key
    {"Info.plist 缺少必要值",
     "Info.plist is missing required values"},
    {"设置NoxelStore app标识失败", "Failed to set the NoxelStore app identifier"},  // 413
    {"复制app bundle失败", "Failed to copy app bundle"},  // 414
    {"未知错误", "Unknown error"},  // 415
    // 416
    {"自定义签名entitlements，签名后可能无法安装。",
     "Custom signing entitlements, the app may not install after signing."},
    {"仅修改配置忽略签名", "Only modify the configuration, ignore signing"},  // 417
    {"修改配置未签名", "Configuration modified, not signed"},  // 418
    {"使用自定义entitlements文件签名", "Sign with a custom entitlements file"},  // 419
    {"entitlements文件有错误，读取失败。", "The entitlements file has errors, reading failed."},  // 420
    // 421
    {"您试图安装的应用程序与设备上已安装的系统应用程序具有相同的标识符。已阻止安装。",
     "The app you are trying to install has the same identifier as a system app already installed on the device. "
     "The installation has been blocked."},
    {"修改失败", "Modification failed"},  // 422
    // 423: value breaks lines that its key runs together
    {"修改为\"User\"状态后，可能无法打开应用。但是会在系统设置中显示该应用，可以用来修改配置。"
     "也可以修复iTunes的文件分享。如果应用无法打开，需将该应用修改为\"System\"状态才能打开！",
     "Switching this app to a \"User\" registration will make it unlaunchable after the next respring. \n"
     "The purpose of this option is to make the app temporarily show up in settings, "
     "so you can adjust the settings and then switch it back to a \"System\" registration. "
     "Additionally, the \"User\" registration state is also useful to temporarily fix iTunes file sharing.\n"
     "When you're done making the changes you need and want the app to become launchable again, "
     "you will need to switch it back to \"System\" state."},
    {"修改为\"User\"", "Switching to \"User\""},  // 424
    {"修改为\"%@\"", "Switching to \"%@\""},  // 425
    // 426: curly quotes U+201C/U+201D in key
    {"[%@]个文件%@成功，此位置已经存在名称为“%@”的文件",
     "[%@] files have been successfully %@ and a file named '%@' already exists in this location"},
    {"移动", "moved"},  // 427
    {"是否覆盖?", "Overwrite?"},  // 428: ASCII question mark in key
    // 429
    {"[%@]个文件%@成功，当前目录已存在%@个相同名称的文件",
     "[%@] files have been successfully %@, %@ files with the same name already exist in this location"},
    {"是否全部覆盖?", "Overwrite all?"},  // 430: ASCII question mark in key
    {"全部覆盖", "Overwrite All"},  // 431
    {"操作成功", "Operation successful"},  // 432
    {"修改成功", "Modified successfully"},  // 433
    {"继续修改", "Continue Modifying"},  // 434
    {"卸载中", "Uninstalling"},  // 435
    {"选择entitlements文件", "Select the entitlements file"},  // 436
    {"筛选", "Filter"},  // 437
    {"分类", "Category"},  // 438
    {"全部", "All"},  // 439
    {"游戏", "Games"},  // 440
    {"影音", "Media"},  // 441
    {"工具", "Tools"},  // 442
    {"插件", "Dylib"},  // 443
    {"卸载诺克塞+，保留已安装应用", "Uninstall Noxel+, keep installed apps"},  // 444
    {"卸载诺克塞+，卸载已安装应用", "Uninstall Noxel+, uninstall installed apps"},  // 445
    // 446: ASCII comma/question mark in key
    {"卸载诺克塞+,是否同时卸载所有使用诺克塞+安装的应用?",
     "Uninstall Noxel+, also uninstall all apps installed with Noxel+?"},
    {"解压失败", "Unzip failed"},  // 447
    // 448: ASCII question mark in key
    {"发现新的免费企业证书，免费的企业证书来源于网上共享，部分设备签名安装后也是无法信任或者打开闪退，"
     "是否导入?",
     "A new free enterprise certificate was found. "
     "Free enterprise certificates are shared online, "
     "and on some devices apps signed with them cannot be trusted or crash on launch after installation. "
     "Import it?"},
    // 449
    {"软件源已添加，无需重复添加。",
     "The App Source has already been added, no need to add it again."},
    {"确定要删除 %@？", "Sure you want to delete %@?"},  // 450: blank beside Chinese text in key
    // 451
    {"文件已添加到下载列表，请到下载列表中查看下载进度。",
     "The file has been added to the download list, "
     "please check the download progress in the download list."},
    {"文件已存在，是否覆盖上传？", "The file already exists. Overwrite and upload?"},  // 452
    {"服务器地址", "Server Address"},  // 453
    {"用户名", "Username"},  // 454
    {"可选", "Optional"},  // 455
    {"密码", "Password"},  // 456
    {"连接", "Connect"},  // 457
    {"提取库", "Extract Library"},  // 458
    {"修复权限", "Fix Permissions"},  // 459
    // 460
    {"如果导入应用库提示无权限的，可以尝试使用这个修复。",
     "If importing the App Library reports no permission, you can try this fix."},
    {"修复成功", "Fixed successfully"},  // 461
    {"修改定位", "Fake Location"},  // 462
    {"停止", "Stop"},  // 463
    {"停止修改定位", "stop Fake Location"},  // 464
    {"开启修改定位", "start Fake Location"},  // 465
    {"经纬度:%.5f,%.5f", "%.5f,%.5f"},  // 466: ASCII colon/comma in key
    {"备份数据", "Back Up Data"},  // 467
    {"未找到bundle identifier", "No bundle identifier found"},  // 468
    {"备份", "Backup"},  // 469
    {"未找到该应用的数据目录", "The data directory of this app was not found"},  // 470
    {"备份成功", "Backup successful"},  // 471
    {"备份失败", "Backup failed"},  // 472
    {"还原备份", "Restore Backup"},  // 473
    // 474
    {"还原备份前请先退出对应程序。还原后将无法恢复还原前的数据！！！",
     "Please quit the corresponding app before restoring the backup. "
     "The data from before the restore cannot be recovered afterwards!!!"},
    {"还原", "Restore"},  // 475
    {"此文件不是备份文件", "This file is not a backup file"},  // 476
    {"备份已恢复", "Backup restored"},  // 477
    {"此备份未找到Documents与Library目录", "No Documents or Library directory found in this backup"},  // 478
    {"还原此备份", "Restore This Backup"},  // 479
    {"打开", "Open"},  // 480
    {"刷新注册", "Refresh Registration"},  // 481
    {"应用有错误", "The app has errors"},  // 482
    {"导出ipa", "Export ipa"},  // 483
    {"导出失败", "Export failed"},  // 484
    {"%@已保存到文件列表。", "%@ saved to file list."},  // 485
    {"卸载", "Uninstall"},  // 486
    {"签名后移除embedded.mobileprovision", "Remove embedded.mobileprovision after signing"},  // 487
    {"警告", "Warning"},  // 488
    // 489
    {"清空数据后无法恢复，请自己备份好数据。"
     "如果选择同时清空对应App Group数据，可能会影响到使用同一个App Group的应用！！！"
     "试验性功能，造成应用闪退或者数据丢失概不负责。",
     "Data cannot be recovered after clearing, please back up your data yourself. "
     "If you also clear the corresponding App Group data, "
     "apps that use the same App Group may be affected!!! "
     "Experimental feature, we are not responsible for app crashes or data loss."},
    {"仅清空数据", "Clear Data Only"},  // 490
    {"清空数据与AppGroup", "Clear Data and AppGroup"},  // 491
    {"清除完成", "Cleared"},  // 492
    {"清除数据", "Clear Data"},  // 493
};

// Adding or removing a row stops the build until this number is changed too, a reminder to
// renumber the row comments. Only rows are counted: a comma lost between key and text joins both
// literals into one key with an empty text, and the count still fits. Where a key has
// placeholders, its text has the same ones in the same order, as in row 429 with three "%@",
// because a caller fills in the arguments without knowing the language. Row 275 has the group
// number in its key as well, so a lookup must build its key from the same macro.
static_assert(std::size(kRows) == 493);

}  // namespace

// Hands out a view of the whole array, without a copy. The rows have static storage, so the span
// and the texts it leads to stay valid until the process ends, as LiveCatalogue requires. Adjacent
// literals are joined at compile time, so a text written in several pieces, such as row 400, is
// still one string with a single NUL at its end. Keys are edited with care, since they are
// compared byte by byte: a full-width colon in place of an ASCII one makes a different key, and
// the lookup then returns the key itself.
TableRows englishRows() { return kRows; }

}  // namespace kuv::catalogue
