#pragma once

// libkelv-drv-face: detection, tracking, liveness and recognition on two cameras, and the feature database.
// The calls that give an int give a negative one on failure.

#include <assert.h>
#include <kelv/drv_capturer.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { KELV_FACE_LIST_SIZE = 10, KELV_FACE_FEATURE_SIZE = 1024, KELV_FACE_USER_ID_SIZE = 256 };

// The driver is given its address, and may go on reading it and its texts until it is given the next.
typedef struct FaceConfig {
    int32_t detectMaxNum;
    int32_t detectMaxPixel;
    int32_t detectMinPixel;
    int32_t rgbDetectWidth;
    int32_t rgbDetectHeight;
    int32_t nirDetectEnable;
    int32_t nirDetectWidth;
    int32_t nirDetectHeight;
    int32_t detectMaskEnable;
    int32_t trackMaxFrames;
    int32_t trackThreshold;
    int32_t trackFastEnable;
    int32_t headposeEnable;
    int32_t recgEnable;
    int32_t recgMaskEnable;
    int32_t recgFaceattrEnable;
    uint8_t livingCheckEnable;
    int32_t livingColorEnable;
    int32_t livingYoloEnable;
    int32_t distanceEnable;
    double xMap[5];
    double yMap[5];
    const char* rgbPath;
    int32_t rgbFramewidth;
    int32_t rgbFrameHeight;
    int32_t rgbRotation;
    int32_t rgbPreviewX;
    int32_t rgbPreviewY;
    int32_t rgbPreviewWidth;
    int32_t rgbPreviewHeight;
    int32_t rgbPreviewRotation;
    const char* nirPath;
    int32_t nirFrameWidth;
    int32_t nirFrameHeight;
    int32_t nirRotation;
    drv_image* (*rgbImageRead)(void);  // these three are called on the driver's threads
    drv_image* (*nirImageRead)(void);
    void (*imageDestroy)(drv_image* image);
    int32_t dbMax;
    const char* dbPath;
} FaceConfig;

static_assert(sizeof(void*) != 4 ||
                  (offsetof(FaceConfig, livingCheckEnable) == 64 && offsetof(FaceConfig, xMap) == 80 &&
                   offsetof(FaceConfig, rgbPath) == 160 && offsetof(FaceConfig, nirPath) == 196 &&
                   offsetof(FaceConfig, rgbImageRead) == 212 && offsetof(FaceConfig, dbPath) == 228 &&
                   sizeof(FaceConfig) == 232),
              "the device's layout");

typedef struct FaceFeature {
    uint32_t words[KELV_FACE_FEATURE_SIZE / 4];
} FaceFeature;

typedef struct FacePicture {
    drv_image* image;  // the driver's
    uint8_t is_living;
    int32_t living_score;
    uint32_t reserved;
    int32_t box[4];
    FaceFeature feature;
} FacePicture;

typedef struct FaceRecord {
    int32_t id;  // of the track
    uint8_t reserved1[28];
    int32_t rect_render[4];
    uint8_t reserved2[32];
    FacePicture picture;
    uint32_t reserved3;
} FaceRecord;

typedef struct FaceResultList {
    int32_t count;
    FaceRecord faces[KELV_FACE_LIST_SIZE];
} FaceResultList;

static_assert(sizeof(void*) != 4 ||
                  (offsetof(FaceRecord, rect_render) == 32 && offsetof(FaceRecord, picture.image) == 80 &&
                   offsetof(FaceRecord, picture.is_living) == 84 &&
                   offsetof(FaceRecord, picture.living_score) == 88 &&
                   offsetof(FaceRecord, picture.feature) == 112 && sizeof(FaceRecord) == 1140 &&
                   offsetof(FaceResultList, faces) == 4 && sizeof(FaceResultList) == 11404),
              "the device's layout");

typedef struct FaceCompareResult {
    float score;
    char userId[KELV_FACE_USER_ID_SIZE];
} FaceCompareResult;

// What the driver goes on doing for one track.
typedef struct FaceProcessMode {
    uint8_t liveness;
    uint8_t recognition;
} FaceProcessMode;

// Only the driver makes one.
typedef struct FaceSelectRecord {
    uint32_t reserved1;
    int32_t total;
    uint32_t reserved2;
    char userId[KELV_FACE_USER_ID_SIZE];
} FaceSelectRecord;

static_assert(sizeof(FaceCompareResult) == 260 && sizeof(FaceProcessMode) == 2 &&
                  offsetof(FaceSelectRecord, total) == 4 && offsetof(FaceSelectRecord, userId) == 12,
              "the device's layout");

typedef int (*FaceListCallback)(const FaceResultList* list, void* user);
typedef int (*FaceSelectCallback)(const FaceSelectRecord* record, void* user);

int kelv_drv_face_init(FaceConfig* config);
int kelv_drv_face_update_config(FaceConfig* config);
// May wait for a callback that is under way.
void kelv_drv_face_deinit(void);

// Both are called on the driver's threads.
int kelv_drv_face_detection_callback_register(const char* name, FaceListCallback callback, void* user);
int kelv_drv_face_recognition_callback_register(const char* name, FaceListCallback callback, void* user);

int kelv_drv_face_set_pause(uint8_t value);
int kelv_drv_face_set_face_process_mode(int32_t id, const FaceProcessMode* mode);
int kelv_drv_face_get_environment_brightness(int* brightness);
int kelv_drv_face_get_recognition_info_by_image(drv_image* image, FaceResultList* list);

// Finds the best match in the database.
int kelv_drv_face_feature_compare(const FaceFeature* feature, FaceCompareResult* result);
int kelv_drv_face_features_register(const char* user_id, const FaceFeature* feature);
int kelv_drv_face_features_unregister(const char* user_id);
int kelv_drv_face_features_clean(void);
// Calls back once for each stored feature, on the calling thread.
int kelv_drv_face_face_feature_select(FaceSelectCallback callback, void* user);

#ifdef __cplusplus
}
#endif
