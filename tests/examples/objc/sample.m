// Thermostat.m - a thermostat that switches a heater around a target.
#import <Foundation/Foundation.h>

/* The heater is switched with a margin on either side of the target, so
   that it does not go on and off at every small change. */
static const double kMargin = 0.5;

@interface Thermostat : NSObject
@property (nonatomic, assign) double target;
@property (nonatomic, readonly) BOOL heating;
- (instancetype)initWithTarget:(double)target;
- (void)observe:(double)temperature;
@end

@implementation Thermostat {
    BOOL _heating;
}

- (instancetype)initWithTarget:(double)target {
    self = [super init];
    if (self != nil) {
        _target = target;
        _heating = NO;
    }
    return self;
}

- (BOOL)heating {
    return _heating;
}

- (void)observe:(double)temperature {
    if (temperature < self.target - kMargin) {
        _heating = YES;
    } else if (temperature > self.target + kMargin) {
        _heating = NO;
    }
}

@end

int main(int argc, const char *argv[]) {
    @autoreleasepool {
        Thermostat *t = [[Thermostat alloc] initWithTarget:20.0];
        double readings[] = {18.0, 19.8, 20.7, 19.9};
        for (int i = 0; i < 4; i++) {
            [t observe:readings[i]];
            NSLog(@"%.1f -> %@", readings[i], t.heating ? @"on" : @"off");
        }
        for (id each in @[t]) { Class kind = [each class]; NSLog(@"%@", kind); }
    }
    return 0;
}
